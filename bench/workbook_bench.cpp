// Reading and writing the million-row sample workbook: cells per second of each.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "bench_data.h"
#include "common/data/package_verifier.h"
#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "common/data/working_file.h"

namespace rwd {
namespace {

double cells_of(const Table& table) {
    // The product is formed in integers and becomes a double, the type a benchmark counter holds,
    // only at the end: 1000 rows of 20 columns give 20000.0.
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
    // Both samples are fetched before the loop, so whatever they cost to make stays out of the
    // timing.
    const Table& expected = sample_table();
    const std::string& file = sample_workbook();
    for (auto _ : state) {
        const Table table = read_workbook(file);
        // The check is inside the timed loop and builds its message even when it passes, which is
        // tiny next to reading the rows. Destroying the table at the end of each pass is timed
        // too.
        require(table.row_count() == expected.row_count() &&
                    table.column_count() == expected.column_count(),
                "the read table has " + std::to_string(table.row_count()) + " rows");
        benchmark::DoNotOptimize(table);
    }
    // This kind of counter is multiplied by the iterations and divided by the elapsed time, so it
    // takes the cells of one pass: 3 passes over 20 million cells in 6 seconds show as 10 million
    // cells/s.
    state.counters["cells/s"] =
        benchmark::Counter(cells_of(expected), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same million rows as a CSV extract: recognised, read on every core.
void BM_ReadCsv(benchmark::State& state) {
    const Table& expected = sample_table();
    const std::string& file = sample_csv();
    for (auto _ : state) {
        const WorkingFile read = read_working_file(file);
        require(read.table.row_count() == expected.row_count() &&
                    read.table.column_count() == expected.column_count(),
                "the read CSV has " + std::to_string(read.table.row_count()) + " rows");
        // The dialect is tested for presence before its fields are read. For the dates, only the
        // first row's "dos" cell is looked at.
        require(read.csv && read.csv->separator == ';' && read.csv->decimal == ',' &&
                    read.table.view(0, read.table.index_of("dos")).kind == Kind::DateTime,
                "the CSV's dialect and dates are recognised");
        benchmark::DoNotOptimize(read);
    }
    state.counters["cells/s"] =
        benchmark::Counter(cells_of(expected), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_WriteWorkbook(benchmark::State& state) {
    const Table& table = sample_table();
    const std::string file = std::string(RWD_BENCH_DATA_DIR) + "/written.xlsx";
    for (auto _ : state)
        write_workbook(file, table);
    state.counters["cells/s"] =
        benchmark::Counter(cells_of(table), benchmark::Counter::kIsIterationInvariantRate);
    // This runs once the timing has ended. A failed check aborts before the removal, so the
    // written file then stays on disk.
    require(read_workbook(file).row_count() == table.row_count(), "the written file reads back");
    std::filesystem::remove(file);
}
BENCHMARK(BM_WriteWorkbook)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The read-back check of every save, alone: its share of BM_WriteWorkbook.
void BM_VerifyWrittenWorkbook(benchmark::State& state) {
    const Table& table = sample_table();
    const std::string& file = sample_workbook();
    // The list of parts is gathered once, outside the loop, so the passes time the verification
    // alone.
    const std::vector<WrittenPart> parts = stored_parts(file);
    for (auto _ : state)
        verify_xlsx_package(file, parts);
    state.counters["cells/s"] =
        benchmark::Counter(cells_of(table), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_VerifyWrittenWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace rwd
