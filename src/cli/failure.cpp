/*
 * Writes titled failures on standard error and returns the exit code, so an action can report and
 * return in one statement.
 */
#include "cli/failure.h"

#include <iostream>
#include <string>

#include "common/data/prompt_check.h"

namespace rwd {

int report_failure(std::string_view title, std::string_view text) {
    std::cerr << title << ": " << text << std::endl;
    return kExitFailure;
}

int report_refusal(std::string_view option, std::string_view title, std::string_view text) {
    return report_failure(title, std::string(option) + ": " + refusal_line(text));
}

}  // namespace rwd
