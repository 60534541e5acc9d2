#pragma once

#include <string_view>

namespace rwd {

// Exit code of a run that failed as a window would show in an error box.
inline constexpr int kExitFailure = 1;
// Exit code of a command line that cannot be understood.
inline constexpr int kExitUsage = 2;

// Writes "Title: text" on the error stream and returns kExitFailure.
int report_failure(std::string_view title, std::string_view text);

// The box with which a window's prompt refuses an answer, for the option that stands for
// that prompt, on one line: "Title: --option: text" without the request to try again.
// Returns kExitFailure.
int report_refusal(std::string_view option, std::string_view title, std::string_view text);

}  // namespace rwd
