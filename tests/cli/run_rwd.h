#pragma once

#include <string>
#include <vector>

namespace rwd::test {

struct RunResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs the built `rwd` with these arguments and collects what it wrote.
RunResult run_rwd(const std::vector<std::string>& arguments);

}  // namespace rwd::test
