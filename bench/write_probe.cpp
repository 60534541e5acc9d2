// rwd_write_probe FILE OUT: reads a workbook, then saves its table to OUT as
// the suite saves, and prints, as JSON, the table's size, the time of the save
// alone and the process's peak resident memory.
#include <chrono>
#include <iostream>
#include <string>

#include "common/data/error.h"
#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "probe_report.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "uso: rwd_write_probe FILE OUT\n";
        return 2;
    }
    try {
        const rwd::Table table = rwd::read_workbook(argv[1]);
        const auto start = std::chrono::steady_clock::now();
        rwd::write_workbook(argv[2], table);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        rwd::print_probe_report(table, seconds.count());
    } catch (const rwd::Error& e) {
        std::cerr << "Errore: " << e.what() << '\n';
        return 1;
    }
}
