// Reading and writing the million-row sample workbook: cells per second of each.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>

#include "bench_data.h"
#include "common/data/package_verifier.h"
#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "common/data/xlsx/deflate_piece.h"
#include "common/data/xlsx/zip_archive.h"

namespace rwd {
namespace {

double cells_of(const Table& table) {
    return static_cast<double>(table.row_count() * table.column_count());
}

// A benchmark that measured the wrong work is worse than none: stop the run.
void require(bool ok, const std::string& what) {
    if (ok)
        return;
    std::cerr << "benchmark check failed: " << what << '\n';
    std::abort();
}

void BM_ReadWorkbook(benchmark::State& state) {
    const Table& expected = sample_table();
    const std::string& file = sample_workbook();
    for (auto _ : state) {
        const Table table = read_workbook(file);
        require(table.row_count() == expected.row_count() &&
                    table.column_count() == expected.column_count(),
                "the read table has " + std::to_string(table.row_count()) + " rows");
        benchmark::DoNotOptimize(table);
    }
    state.counters["cells/s"] =
        benchmark::Counter(cells_of(expected), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_WriteWorkbook(benchmark::State& state) {
    const Table& table = sample_table();
    const std::string file = std::string(RWD_BENCH_DATA_DIR) + "/written.xlsx";
    for (auto _ : state)
        write_workbook(file, table);
    state.counters["cells/s"] =
        benchmark::Counter(cells_of(table), benchmark::Counter::kIsIterationInvariantRate);
    require(read_workbook(file).row_count() == table.row_count(), "the written file reads back");
    std::filesystem::remove(file);
}
BENCHMARK(BM_WriteWorkbook)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The parts of a written workbook as its writer reports them.
std::vector<WrittenPart> parts_of(const std::string& file) {
    const xlsx::ZipArchive archive = xlsx::ZipArchive::open_file(file);
    std::vector<WrittenPart> parts;
    for (const std::string& name : archive.entry_names()) {
        WrittenPart part{name};
        archive.read(name, std::numeric_limits<std::uint64_t>::max(), [&](std::string_view bytes) {
            part.size += bytes.size();
            part.crc = xlsx::crc32_of(part.crc, bytes);
        });
        parts.push_back(part);
    }
    return parts;
}

// The read-back check of every save, alone: its share of BM_WriteWorkbook.
void BM_VerifyWrittenWorkbook(benchmark::State& state) {
    const Table& table = sample_table();
    const std::string& file = sample_workbook();
    const std::vector<WrittenPart> parts = parts_of(file);
    for (auto _ : state)
        verify_xlsx_package(file, parts);
    state.counters["cells/s"] =
        benchmark::Counter(cells_of(table), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_VerifyWrittenWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace rwd
