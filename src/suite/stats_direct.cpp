/*
 * Lists two fixed install locations and starts the first one the caller's check accepts. Both the
 * check and the launch come in as callables, so the choice itself touches neither disk nor
 * processes.
 */
#include "suite/stats_direct.h"

namespace rwd {

std::vector<std::string> stats_direct_paths() {
    return {R"(C:\Program Files\StatsDirect\StatsDirect.exe)",
            R"(C:\Program Files (x86)\StatsDirect\StatsDirect.exe)"};
}

StatsDirectOutcome start_stats_direct(
    const std::vector<std::string>& paths, const std::function<bool(const std::string&)>& exists,
    const std::function<std::optional<std::string>(const std::string&)>& start) {
    for (const std::string& path : paths) {
        if (!exists(path))
            continue;
        if (const auto error = start(path)) {
            return {StatsDirectOutcome::Kind::StartFailed, *error};
        }
        return {StatsDirectOutcome::Kind::Started, {}};
    }
    // An empty list also ends here, since the loop body never runs.
    return {StatsDirectOutcome::Kind::NotFound, {}};
}

}  // namespace rwd
