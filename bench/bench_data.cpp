#include "bench_data.h"

#include <filesystem>
#include <iostream>

#include "common/data/csv/csv_writer.h"
#include "common/data/synthetic_dispensings.h"
#include "common/data/workbook_writer.h"

namespace rwd {

constexpr int kSamplePatients = 50'000;
constexpr std::uint64_t kSampleSeed = 1;

const Table& sample_table() {
    static const Table table = make_synthetic_dispensings(kSamplePatients, kSampleSeed);
    return table;
}

const std::string& sample_workbook() {
    static const std::string path = [] {
        const std::filesystem::path folder(RWD_BENCH_DATA_DIR);
        const std::filesystem::path file = folder / "sample_1m.xlsx";
        if (!std::filesystem::exists(file)) {
            std::cerr << "Writing " << file.string() << " once for the benchmarks...\n";
            std::filesystem::create_directories(folder);
            write_workbook(file.string(), sample_table());
        }
        return file.string();
    }();
    return path;
}

const std::string& sample_csv() {
    static const std::string path = [] {
        const std::filesystem::path folder(RWD_BENCH_DATA_DIR);
        const std::filesystem::path file = folder / "sample_1m.csv";
        if (!std::filesystem::exists(file)) {
            std::cerr << "Writing " << file.string() << " once for the benchmarks...\n";
            std::filesystem::create_directories(folder);
            write_csv(file.string(), {SheetToWrite{"Sheet1", sample_table()}});
        }
        return file.string();
    }();
    return path;
}

}  // namespace rwd
