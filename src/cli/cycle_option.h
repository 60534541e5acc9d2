#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace rwd {

// Declares --cycle on a subcommand: the cycle length as typed, starting as the suite's
// default length. Each tool then reads it with its own window's check.
void add_cycle_option(CLI::App& command, std::string& cycle, const std::string& description);

}  // namespace rwd
