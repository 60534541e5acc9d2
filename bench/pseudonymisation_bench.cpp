// The pseudonymiser on the million-row sample and its 50,000 patients: the
// transform alone, reading and writing left out. Targets: under 0.3 s for
// progressive codes, under 0.5 s for keyed pseudonyms (50,000 MACs).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include <array>
#include <optional>

#include "bench_data.h"
#include "prep/canonical_form.h"
#include "prep/keyed_pseudonymisation.h"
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

void BM_PseudonymiseMillionRowsWithKey(benchmark::State& state) {
    const Table& raw = sample_table();
    std::array<unsigned char, kKeyBytes> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i);
    const PseudonymKey key(bytes);
    std::optional<KeyedPseudonyms> result;
    Table table;
    for (auto _ : state) {
        state.PauseTiming();
        table = raw;
        result.reset();
        state.ResumeTiming();
        result.emplace(pseudonymise_keyed(table, key));
        benchmark::DoNotOptimize(result);
    }
    const Column& codes = table.column("code");
    const Column& originals = raw.column("code");
    const PseudonymMaker maker(key);
    require(result->dictionary.row_count() == 50000, "one dictionary row per patient");
    require(codes.size() == raw.row_count(), "every row kept");
    for (const std::size_t r : {std::size_t{0}, raw.row_count() / 2, raw.row_count() - 1}) {
        require(codes.text(r) == maker.pseudonym(*canonical_form(originals.view(r))),
                "each row holds the pseudonym of its own code");
    }
    state.counters["rows"] = static_cast<double>(raw.row_count());
    state.counters["codes"] = static_cast<double>(result->dictionary.row_count());
}
BENCHMARK(BM_PseudonymiseMillionRowsWithKey)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace
}  // namespace rwd
