#pragma once

#include <fstream>
#include <string>

namespace rwd {

// The process's peak resident memory so far, in kB; -1 when it cannot be read.
inline long peak_resident_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace rwd
