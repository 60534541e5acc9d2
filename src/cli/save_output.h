#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rwd {

// Writes the workbook that `--out` names with `write`; nothing when `out` is empty. A failed
// write is reported as the command's save box, `title` with `text(description)` (the
// description as it is without `text`), and its exit code returned; 0 otherwise.
int save_output(const std::string& out, std::string_view title,
                const std::function<void(const std::string& path)>& write,
                std::string (*text)(std::string_view description) = nullptr);

// Refuses an `--out` whose save would replace one of the command's input files under any name
// (for a .csv name also the files a CSV of several sheets writes beside it), before anything
// is read: reported as the command's save box, `title`, and its exit code returned; 0 otherwise.
int refuse_output_over_sources(const std::string& out, const std::vector<std::string>& sources,
                               std::string_view title);

}  // namespace rwd
