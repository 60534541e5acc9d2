#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace rwd {

// The arguments after the program name, as CLI11 must read them. CLI11 takes the
// next argument as the value of an option written "--name=" or followed by another
// option; here "--name=" becomes "--name" and an explicit empty value, and an option
// met where a value belongs is wrong usage (CLI::ArgumentMismatch). A negative number
// or any short form that names no option ("-2", "-x") stays a value.
std::vector<std::string> option_arguments(const CLI::App& app, int argc, const char* const* argv);

}  // namespace rwd
