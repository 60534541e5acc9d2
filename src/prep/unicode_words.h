#pragma once

#include <string>
#include <string_view>

namespace rwd {

// Every character that is neither a letter nor a number of any script (accented
// letters, "²" and "½" are both) nor "_" replaced by one `replacement`; separate
// combining accents are not word characters.
std::string replace_non_word(std::string_view text, char replacement);

// The text without "_" at either end.
std::string_view trim_underscores(std::string_view text);

}  // namespace rwd
