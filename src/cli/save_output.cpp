#include "cli/save_output.h"

#include <exception>

#include "cli/failure.h"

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

}  // namespace rwd
