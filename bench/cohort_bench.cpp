// The whole cohort analysis (all five groups of figures) of the million-row
// sample, beyond its read.
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "cohort/cohort_analysis.h"
#include "cohort/cohort_workbook.h"

namespace rwd {
namespace {

void BM_CohortAnalysis(benchmark::State& state) {
    static const Table table = read_cohort_workbook({sample_workbook()});
    for (auto _ : state) {
        const Risultati r = calcola_risultati(table, 28);
        if (r.Nr_tratt != 50'000 || !r.DI || !r.Age_F || !r.PDD_Variability || !r.df_casi_annuali ||
            r.df_casi_annuali->row_count() == 0) {
            state.SkipWithError("incomplete cohort figures");
            return;
        }
        benchmark::DoNotOptimize(r);
    }
    state.counters["rows"] = static_cast<double>(table.row_count());
}
BENCHMARK(BM_CohortAnalysis)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace rwd
