#pragma once

#include <string>
#include <string_view>

namespace rwd {

// The text after the last "/" of a path (all of it when there is none; empty
// when the path ends in "/"). A backslash is an ordinary character, as in Linux
// file names.
std::string base_name(std::string_view path);

}  // namespace rwd
