#include "cli/command.h"

#include <algorithm>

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

std::vector<Command> registered_commands() {
    std::vector<Command> commands = registry();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return a.name < b.name; });
    return commands;
}

}  // namespace rwd
