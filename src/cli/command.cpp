/*
 * Holds the registry of subcommands and the validators shared by their options. Command files add
 * entries during static initialisation, whose order across files is unspecified;
 * registered_commands therefore returns a copy sorted by name.
 */
#include "cli/command.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace rwd {
namespace {

// A function-local list, so registrations from any file's static
// initialisation find it built.
std::vector<Command>& registry() {
    static std::vector<Command> commands;
    return commands;
}

}  // namespace

bool register_command(Command command) {
    registry().push_back(std::move(command));
    return true;
}

CLI::Validator whole_non_negative() {
    return CLI::Validator(
        [](const std::string& value) -> std::string {
            std::int64_t number = 0;
            const char* end = value.data() + value.size();
            const auto [ptr, ec] = std::from_chars(value.data(), end, number);
            // `from_chars` reports overflow only after reading digits, so `front()` is not reached
            // on an empty text.
            if (ec == std::errc::result_out_of_range && ptr == end && value.front() != '-')
                return "'" + value + "' è troppo grande: il massimo è 9223372036854775807";
            // The sign is tested apart because "-0" would parse as 0. `ptr != end` catches
            // trailing characters: "12a" stops at the "a".
            if (value.empty() || value.front() == '-' || ec != std::errc() || ptr != end) {
                return "'" + value + "' non è un numero intero tra 0 e 9223372036854775807";
            }
            // To CLI11 an empty string means that the value is accepted.
            return {};
        },
        "INTERO>=0");
}

CLI::Validator file_name() {
    return CLI::Validator(
        [](const std::string& value) -> std::string {
            return value.empty() ? "non è stato indicato il nome del file" : "";
        },
        "FILE");
}

std::vector<Command> registered_commands() {
    std::vector<Command> commands = registry();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return a.name < b.name; });
    return commands;
}

}  // namespace rwd
