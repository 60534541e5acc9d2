#pragma once

#include <string>
#include <string_view>

namespace rwd::xlsx {

// Workbook strings carry characters XML cannot hold as `_xHHHH_` (UTF-16 code
// units, so "_x000D_" is a carriage return); "_x005F_" is a literal underscore,
// which is how a text that really reads "_x000D_" is stored. Returns `text`
// itself when there is nothing to decode, else the decoded copy in `scratch`.
std::string_view decode_ooxml_escapes(std::string_view text, std::string& scratch);

// Appends the UTF-8 form of a code point (U+FFFD for surrogates and values past U+10FFFF).
void append_utf8(std::string& out, char32_t code_point);

}  // namespace rwd::xlsx
