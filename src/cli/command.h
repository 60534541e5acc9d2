#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace rwd {

// What runs once the command line is parsed; returns the exit code. An
// rwd::Error that escapes it is reported as "Errore: {description}" with exit
// code 1; a failure that a window titles otherwise goes through
// report_failure (failure.h) in the action itself.
using CommandAction = std::function<int()>;

// A subcommand of `rwd`: `setup` declares its options on the subcommand and
// returns the action, which reads the parsed values.
struct Command {
    std::string name;
    std::string description;
    std::function<CommandAction(CLI::App& subcommand)> setup;
};

// Each NAME_command.cpp registers itself with a namespace-scope
// `const bool registered = register_command({...});`, so that adding a
// subcommand takes one file and one line in the build.
bool register_command(Command command);

// The registered subcommands, by name.
std::vector<Command> registered_commands();

// Accepts a whole number of at least 0 written in plain digits.
CLI::Validator whole_non_negative();

// Accepts a file name that is not empty, as `--out "$UNSET"` would give.
CLI::Validator file_name();

}  // namespace rwd
