#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/data/cycle_length.h"
#include "common/data/table.h"

namespace rwd {

// What the dashboard shares with the tools: one, owned by main(). Only the dashboard
// writes it; tools read what the launcher hands them, on the event-loop thread.
struct SuiteState {
    // The working file, once chosen (its reading may have failed): its one path, or the
    // paths of the files read as one, in the order chosen; empty before a choice.
    std::vector<std::string> LOADED_FILE_PATHS;
    // The table last read successfully from a working file.
    std::optional<Table> DF_GLOBAL;
    // Days per treatment cycle; always at least 1.
    std::int64_t GLOBAL_GCICLO = kDefaultCycleDays;
};

}  // namespace rwd
