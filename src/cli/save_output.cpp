#include "cli/save_output.h"

#include <exception>

#include "cli/failure.h"

namespace rwd {

int save_output(const std::string& out, std::string_view title, std::string_view text_start,
                const std::function<void(const std::string& path)>& write) {
    if (out.empty())
        return 0;
    try {
        write(out);
    } catch (const std::exception& e) {
        return report_failure(title, std::string(text_start) + e.what());
    }
    return 0;
}

}  // namespace rwd
