#pragma once

#include <string>
#include <string_view>

namespace rwd {

// Full Unicode lower-casing, as for column names that are matched in any letter
// case: "CODE" and "Code" become "code", "ÀNNO" "ànno". Bytes that are not valid
// UTF-8 become U+FFFD.
std::string lower_case(std::string_view text);

}  // namespace rwd
