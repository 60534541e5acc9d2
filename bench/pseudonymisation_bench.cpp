// The pseudonymiser on the million-row sample and its 50,000 patients: the
// transform alone (the target is under 0.3 s), reading and writing left out.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "bench_data.h"
#include "prep/pseudonymisation.h"

namespace rwd {
namespace {

void require(bool ok, const char* what) {
    if (!ok) {
        std::cerr << "benchmark check failed: " << what << '\n';
        std::abort();
    }
}

void BM_PseudonymiseMillionRows(benchmark::State& state) {
    const Table& raw = sample_table();
    Table dictionary;
    Table table;
    for (auto _ : state) {
        state.PauseTiming();
        table = raw;
        state.ResumeTiming();
        dictionary = pseudonymise(table, 1000);
        benchmark::DoNotOptimize(dictionary);
    }
    const Column& codes = table.column("code");
    require(dictionary.row_count() == 50000, "one dictionary row per patient");
    require(codes.size() == raw.row_count(), "every row kept");
    require(codes.text(0) == "X1000Y", "the first code counts from the start");
    require(dictionary.column(1).text(dictionary.row_count() - 1) == "X50999Y",
            "the last code ends the count");
    state.counters["rows"] = static_cast<double>(raw.row_count());
    state.counters["codes"] = static_cast<double>(dictionary.row_count());
}
BENCHMARK(BM_PseudonymiseMillionRows)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace rwd
