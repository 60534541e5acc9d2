// rwd_read_probe FILE: reads a workbook as the suite does and prints, as JSON,
// its size, the time taken and the process's peak resident memory, which only
// a process of its own can measure.
#include <chrono>
#include <iostream>
#include <string>

#include "common/data/error.h"
#include "common/data/working_file.h"
#include "probe_report.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "uso: rwd_read_probe FILE\n";
        return 2;
    }
    try {
        const auto start = std::chrono::steady_clock::now();
        const rwd::Table table = rwd::read_working_file(argv[1]).table;
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        rwd::print_probe_report(table, seconds.count());
    } catch (const rwd::Error& e) {
        std::cerr << "Errore: " << e.what() << '\n';
        return 1;
    }
}
