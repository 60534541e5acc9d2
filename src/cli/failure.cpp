#include "cli/failure.h"

#include <iostream>

namespace rwd {

int report_failure(std::string_view title, std::string_view text) {
    std::cerr << title << ": " << text << std::endl;
    return kExitFailure;
}

}  // namespace rwd
