// The adherence summary and chart data on 1,000,000 rows of 50,000 patients.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "adherence/adherence_chart.h"
#include "adherence/adherence_summary.h"

namespace rwd {
namespace {

constexpr int kPatients = 50'000;
constexpr int kRowsPerPatient = 20;

// Every 97th ratio and every 89th weight missing, so the summary takes its slow paths too.
const Table& measures() {
    static const Table table = [] {
        Table t;
        Column code = t.new_column(), pwp = t.new_column(), mpr = t.new_column(),
               pdc = t.new_column(), pdcc = t.new_column();
        for (int i = 0; i < kPatients * kRowsPerPatient; ++i) {
            code.push_text("PZ" + std::to_string(i % kPatients));
            if (i % 89 == 0)
                pwp.push_missing();
            else
                pwp.push_integer(28 + i % 60);
            for (Column* ratio : {&mpr, &pdc, &pdcc}) {
                if (i % 97 == 0)
                    ratio->push_missing();
                else
                    ratio->push_real((i % 120) / 100.0);
            }
        }
        const char* names[] = {"code", "pwp", "MPR", "PDC", "PDCc"};
        Column* columns[] = {&code, &pwp, &mpr, &pdc, &pdcc};
        for (int c = 0; c < 5; ++c)
            t.add_column(Cell(names[c]), std::move(*columns[c]));
        return t;
    }();
    return table;
}

void require(bool ok, const char* what) {
    if (ok)
        return;
    std::cerr << "benchmark check failed: " << what << '\n';
    std::abort();
}

void BM_SummariseAdherence(benchmark::State& state) {
    for (auto _ : state) {
        const AdherenceSummary summary = summarise_adherence(measures());
        require(summary.result_df.row_count() == kPatients, "one row per patient");
        benchmark::DoNotOptimize(summary);
    }
    state.counters["rows"] = static_cast<double>(measures().row_count());
}
BENCHMARK(BM_SummariseAdherence)->Unit(benchmark::kMillisecond);

void BM_AdherenceChart(benchmark::State& state) {
    const AdherenceSummary summary = summarise_adherence(measures());
    for (auto _ : state) {
        const AdherenceChart chart = adherence_chart(summary.result_df, summary.global_means);
        require(chart.codes.size() == kPatients, "one bar place per patient");
        benchmark::DoNotOptimize(chart);
    }
}
BENCHMARK(BM_AdherenceChart)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rwd
