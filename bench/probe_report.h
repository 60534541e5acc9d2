#pragma once

#include <fstream>
#include <iostream>
#include <string>

#include "common/data/table.h"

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

// What a probe prints: the table's size, the seconds measured and the peak memory, as JSON.
inline void print_probe_report(const Table& table, double seconds) {
    std::cout << "{\"rows\": " << table.row_count() << ", \"columns\": " << table.column_count()
              << ", \"seconds\": " << seconds << ", \"peak_kb\": " << peak_resident_kb() << "}\n";
}

}  // namespace rwd
