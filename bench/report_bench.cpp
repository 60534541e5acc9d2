// The PDF report of the million-row sample (50,000 patients): the analyses are computed once,
// outside the timing; what is timed is the report beyond them (file facts with SHA-256, the
// document, the painting and the file). Target: under 5 s, and a small file.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "bench_data.h"
#include "common/data/local_time.h"
#include "common/data/working_file.h"
#include "curve/gap_sweep.h"
#include "curve/span_table.h"
#include "report/report_pdf_writer.h"
#include "report/whole_report.h"

namespace rwd {
namespace {

void require(bool ok, const std::string& what) {
    if (ok)
        return;
    std::cerr << "benchmark check failed: " << what << '\n';
    std::abort();
}

struct Analysed {
    WholeReportChoices choices;
    WholeAnalysis analysis;
};

const Analysed& analysed() {
    static const Analysed once = [] {
        Analysed a;
        a.choices.ttd = {30, *DateTime::from_parts(2024, 12, 31), 28};
        a.choices.cycle_typed = "28";
        a.choices.cohort_cycle = 28;
        a.choices.sweep_gaps = sweep_gaps(*read_gap_list(kDefaultSweepGaps).value, 30);
        const Table& raw = sample_table();
        Table df = raw;
        convert_dos_strict(df);
        Table agg_df = span_table(df);
        a.analysis = analyse_working_file(raw, df, std::move(agg_df), a.choices);
        return a;
    }();
    return once;
}

void BM_ReportOfTheMillionRowSample(benchmark::State& state) {
    const Analysed& a = analysed();
    const std::string out = (std::filesystem::path(RWD_BENCH_DATA_DIR) / "report_1m.pdf").string();
    const std::string& input = sample_workbook();
    for (auto _ : state) {
        const ReportDocument document = whole_report(a.analysis, a.choices, {input},
                                                     {a.analysis.rows}, local_now(), SmallCells());
        write_report_pdf(document, out);
    }
    const auto bytes = std::filesystem::file_size(out);
    require(bytes > 0 && bytes < 3'000'000, "a small PDF");
    state.counters["pdf_kb"] = static_cast<double>(bytes) / 1024;
    state.counters["patients"] = static_cast<double>(a.analysis.agg_df.row_count());
}
BENCHMARK(BM_ReportOfTheMillionRowSample)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
}  // namespace rwd

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
