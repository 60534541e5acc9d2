// The adherence measures of the benchmark sample (`rwd sample --patients 50000`,
// about 1,000,000 dispensing rows), beyond reading it: target under 1 s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "adherence/adherence_measures.h"
#include "bench_data.h"
#include "common/data/workbook_reader.h"

namespace rwd {
namespace {

// The sample as the tools see it: read back from its workbook, once.
const Table& dispensings() {
    static const Table table = read_workbook(sample_workbook());
    return table;
}

void require(bool ok, const char* what) {
    if (ok)
        return;
    std::cerr << "benchmark check failed: " << what << '\n';
    std::abort();
}

// Every dispensing row is measured or excluded, and the figures keep their order.
// A patient whose only dispensing lacks its pdd has no row, so a few of the 50,000 are missing.
void check(const AdherenceMeasures& m) {
    const Table& rows = m.rows;
    require(rows.row_count() >= 49'500, "a row for nearly every patient");
    require(m.by_drug || rows.row_count() <= 50'000, "one row per patient");
    const Column& n_disp = rows.column("n_disp");
    const Column& window = rows.column("window_days");
    const Column& pwp = rows.column("pwp");
    const Column& covered = rows.column("covered_days");
    const Column& pdc = rows.column("PDC");
    const Column& mpr = rows.column("MPR");
    std::size_t fills = 0;
    for (std::size_t r = 0; r < rows.row_count(); ++r) {
        fills += static_cast<std::size_t>(n_disp.integer(r));
        require(covered.real(r) <= pwp.real(r), "covered days within the days on treatment");
        require(pwp.real(r) <= static_cast<double>(window.integer(r)),
                "days on treatment within the window");
        require(pdc.real(r) <= mpr.real(r), "PDC at most MPR");
    }
    require(fills + excluded_rows(m) == dispensings().row_count(), "every row counted once");
}

void BM_AdherenceMeasures(benchmark::State& state) {
    MeasureOptions options;
    options.by_drug = state.range(0) != 0;
    const Table& sample = dispensings();
    for (auto _ : state) {
        const AdherenceMeasures m = compute_adherence_measures(sample, options);
        state.PauseTiming();
        check(m);
        state.ResumeTiming();
        benchmark::DoNotOptimize(m);
    }
    state.counters["rows"] = static_cast<double>(sample.row_count());
}
BENCHMARK(BM_AdherenceMeasures)->ArgName("by_drug")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rwd
