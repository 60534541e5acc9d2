#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rwd {

// Where StatsDirect is looked for, in this order.
std::vector<std::string> stats_direct_paths();

struct StatsDirectOutcome {
    enum class Kind { Started, StartFailed, NotFound };
    Kind kind = Kind::NotFound;
    std::string error;  // why the start failed
};

// Starts the program at the first of `paths` that exists. Only that path is
// tried: a failed start does not fall back to the next one.
// `start` returns the failure's description, or no value when the program started.
StatsDirectOutcome start_stats_direct(
    const std::vector<std::string>& paths, const std::function<bool(const std::string&)>& exists,
    const std::function<std::optional<std::string>(const std::string&)>& start);

}  // namespace rwd
