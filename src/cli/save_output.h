#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rwd {

// Writes the workbook that `--out` names with `write`; nothing when `out` is empty. A failed
// write is reported as the command's save box, `title` with `text(description)` (the
// description as it is without `text`), and its exit code returned; 0 otherwise.
int save_output(const std::string& out, std::string_view title,
                const std::function<void(const std::string& path)>& write,
                std::string (*text)(std::string_view description) = nullptr);

}  // namespace rwd
