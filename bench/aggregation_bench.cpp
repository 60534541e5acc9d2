// The aggregator on the million-row sample: the aggregation alone (the target is
// under 1 s), and reading the raw workbook and writing the result around it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "bench_data.h"
#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "prep/aggregation.h"
#include "prep/column_names.h"

namespace rwd {
namespace {

const AggregationParams& params() {
    static const AggregationParams p{
        {"code", "drug_id", "dos"},        {"ddn", "sex"}, "mg", 1, "OP_001",
        {{"drug_a", 0.5}, {"drug_b", 1.0}}};
    return p;
}

const Table& aggregated() {
    static const Table result = *run_aggregation(sample_table(), params(), [](const auto&) {});
    return result;
}

double total(const Table& table, std::string_view column) {
    const Column& c = table.column(column);
    double sum = 0;
    for (std::size_t r = 0; r < c.size(); ++r)
        sum += c.is_missing(r) ? 0.0 : c.view(r).to_cell().as_double();
    return sum;
}

void require(bool ok, const char* what) {
    if (!ok) {
        std::cerr << "benchmark check failed: " << what << '\n';
        std::abort();
    }
}

void BM_AggregateMillionRows(benchmark::State& state) {
    const Table& raw = sample_table();
    std::optional<Table> result;
    for (auto _ : state) {
        result = run_aggregation(raw, params(), [](const auto&) {});
        benchmark::DoNotOptimize(result);
    }
    require(result && result->row_count() > 0, "a result with rows");
    // Every sample row has its code, drug and date, so no quantity is lost.
    const double grouped = total(*result, "mg");
    const double rows = total(raw, "mg");
    require(std::abs(grouped - rows) <= 1e-9 * rows, "the sums add up to the raw total");
    state.counters["rows_in"] = static_cast<double>(raw.row_count());
    state.counters["groups"] = static_cast<double>(result->row_count());
}
BENCHMARK(BM_AggregateMillionRows)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_AggregatorReadAndNormalise(benchmark::State& state) {
    const std::string& file = sample_workbook();
    for (auto _ : state) {
        const Table loaded = normalize_columns(read_workbook(file));
        require(loaded.row_count() == sample_table().row_count(), "every row read");
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_AggregatorReadAndNormalise)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

void BM_AggregatorWriteResult(benchmark::State& state) {
    const Table& result = aggregated();
    const std::string file = std::string(RWD_BENCH_DATA_DIR) + "/aggregated.xlsx";
    for (auto _ : state)
        write_workbook(file, result);
    require(read_workbook(file).row_count() == result.row_count(), "the result reads back");
    std::filesystem::remove(file);
    state.counters["rows"] = static_cast<double>(result.row_count());
}
BENCHMARK(BM_AggregatorWriteResult)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
}  // namespace rwd
