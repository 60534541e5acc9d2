/*
 * Declares `--cycle` with its text preset to the default; capture_default_str records the current
 * value, so the assignment comes first.
 */
#include "cli/cycle_option.h"

#include "common/data/cycle_length.h"

namespace rwd {

void add_cycle_option(CLI::App& command, std::string& cycle, const std::string& description) {
    cycle = std::to_string(kDefaultCycleDays);
    command.add_option("--cycle", cycle, description)->capture_default_str();
}

}  // namespace rwd
