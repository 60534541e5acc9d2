#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rwd {

// Writes the workbook that `--out` names with `write`; nothing when `out` is empty. A
// failure is reported as the window's save box, "title: {text_start}{description}", and
// its exit code returned; 0 otherwise.
int save_output(const std::string& out, std::string_view title, std::string_view text_start,
                const std::function<void(const std::string& path)>& write);

}  // namespace rwd
