// The Kaplan–Meier estimate of a TTD run and its gap sweep on the 50,000 patients of the
// benchmark sample (target: both together under 100 ms, the load and the run excluded).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "bench_data.h"
#include "curve/gap_sweep.h"
#include "curve/kaplan_meier.h"
#include "curve/span_table.h"
#include "curve/ttd.h"

namespace rwd {
namespace {

void require(bool ok, const char* what) {
    if (ok)
        return;
    std::cerr << "benchmark check failed: " << what << '\n';
    std::abort();
}

void BM_KaplanMeierWithSweep(benchmark::State& state) {
    const Table agg_df = span_table(sample_table());
    // The sample's data end with 2024; gap 60 with 28-day cycles.
    const TtdInputs inputs{60, *DateTime::from_parts(2025, 1, 1), 28};
    const Table df_calc = compute_ttd(agg_df, inputs).df_calc;
    const std::vector<long long> gaps = sweep_gaps({0, 30, 60, 90, 180, 365}, inputs.gapTTD);
    require(gaps.size() == 6, "six gaps");
    for (auto _ : state) {
        const KaplanMeier km = kaplan_meier(df_calc);
        const std::vector<SweepRow> sweep = gap_sweep(df_calc, inputs, gaps);
        require(km.n + km.excluded == static_cast<std::int64_t>(agg_df.row_count()),
                "every patient counted");
        require(km.events > 0 && km.censored > 0, "events and censorings");
        require(km.curve.size() > 100 && km.median.months.has_value(), "a median");
        require(sweep.size() == 6 && sweep[2].gap == 60 && sweep[2].events == km.events &&
                    sweep[2].median.months == km.median.months,
                "the run's own gap gives the run's estimate");
        for (std::size_t i = 1; i < sweep.size(); ++i)
            require(sweep[i].events <= sweep[i - 1].events, "a longer gap ends no more");
        benchmark::DoNotOptimize(sweep);
    }
    state.counters["patients"] = static_cast<double>(agg_df.row_count());
}
BENCHMARK(BM_KaplanMeierWithSweep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rwd
