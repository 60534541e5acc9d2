/*
 * Gives the commands one way to end a save: an exception from the writer or a refused output path
 * becomes a reported message and an exit code.
 */
#include "cli/save_output.h"

#include <exception>

#include "cli/failure.h"
#include "common/data/table_file.h"

namespace rwd {

int save_output(const std::string& out, std::string_view title,
                const std::function<void(const std::string& path)>& write,
                std::string (*text)(std::string_view description)) {
    if (out.empty())
        return 0;
    try {
        write(out);
    } catch (const std::exception& e) {
        return report_failure(title, text ? text(e.what()) : e.what());
    }
    return 0;
}

int refuse_output_over_sources(const std::string& out, const std::vector<std::string>& sources,
                               std::string_view title) {
    // Callers take 0 as leave to go on, so a refusal has to return a non-zero code.
    if (const auto refusal = output_over_source_refusal(out, sources))
        return report_failure(title, *refusal);
    return 0;
}

}  // namespace rwd
