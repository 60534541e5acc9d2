// The enrollment curve's computations on a cohort of 5,000 patients.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "common/data/synthetic_dispensings.h"
#include "curve/enrollment_chart.h"
#include "curve/span_table.h"

namespace rwd {
namespace {

constexpr int kPatients = 5'000;

const Table& cohort() {
    static const Table table = make_synthetic_dispensings(kPatients, 1);
    return table;
}

void require(bool ok, const char* what) {
    if (ok)
        return;
    std::cerr << "benchmark check failed: " << what << '\n';
    std::abort();
}

void BM_SpanTable(benchmark::State& state) {
    for (auto _ : state) {
        const Table agg = span_table(cohort());
        require(agg.row_count() == kPatients, "one row per patient");
        benchmark::DoNotOptimize(agg);
    }
    state.counters["rows"] = static_cast<double>(cohort().row_count());
}
BENCHMARK(BM_SpanTable)->Unit(benchmark::kMillisecond);

void BM_EnrollmentChart(benchmark::State& state) {
    const SpanOrder patients = span_order(cohort());
    for (auto _ : state) {
        const EnrollmentChart chart = enrollment_chart(cohort(), patients, 28);
        require(chart.timelines.segments(0, kPatients) == cohort().row_count() - kPatients,
                "one segment per gap");
        benchmark::DoNotOptimize(chart);
    }
}
BENCHMARK(BM_EnrollmentChart)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rwd
