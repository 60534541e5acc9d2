#pragma once

#include <string_view>

namespace rwd {

// The version of this build of the suite, as the project declares it.
std::string_view suite_version();

}  // namespace rwd
