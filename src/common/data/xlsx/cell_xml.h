#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/data/datetime.h"

namespace rwd::xlsx {

// A number as workbooks store it: 16 significant digits, in the shortest of
// plain or exponent notation ("0.1", "100", "1E+16", "1E-05"), so that a whole
// number reads back as an integer and every reader agrees on the value.
void append_number(std::string& out, double value);
void append_integer(std::string& out, std::int64_t value);

// A date-time as a spreadsheet serial in the 1900 system; nothing before 1900.
std::optional<double> spreadsheet_serial(DateTime value);

// A text as the content of a <t> element: XML's special characters as
// entities, control characters (but tab and line feed) as "_xHHHH_", and a
// literal "_xHHHH_" with its underscore escaped, so that it reads back as
// written.
void append_escaped_text(std::string& out, std::string_view text);

// A text inside an attribute or an element of markup, its special
// characters as entities (a sheet name in the workbook part).
std::string escaped_markup(std::string_view text);

// Whether a <t> element holding `text` needs xml:space="preserve" to keep it.
bool needs_space_preserved(std::string_view text);

}  // namespace rwd::xlsx
