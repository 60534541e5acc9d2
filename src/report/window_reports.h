#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adherence/adherence_measures.h"
#include "adherence/adherence_summary.h"
#include "cohort/risultati.h"
#include "curve/gap_sweep.h"
#include "curve/kaplan_meier.h"
#include "curve/ttd.h"
#include "report/report_sections.h"

namespace rwd {

// What a window's "📄 Report PDF" saves: its analysis as sections under the opening one.
struct WindowReport {
    std::string title;
    // The files analysed, for the header; a save never replaces one of them.
    std::vector<std::string> sources;
    std::vector<std::pair<std::string, std::string>> parameters;
    std::vector<LeftOut> left_out;
    std::function<std::vector<ReportSection>(const SmallCells& rule)> sections;
};

// The TTD results window's run: its marks.
WindowReport ttd_window_report(const TtdRunSource& source, const Table& df_calc);

// The Kaplan–Meier window's estimate and sweep.
WindowReport km_window_report(const TtdRunSource& source, const KaplanMeier& km,
                              const std::vector<SweepRow>& sweep);

// The cohort results window's figures of the files at `paths`, read as one.
WindowReport cohort_window_report(const std::vector<std::string>& paths, const Risultati& risultati,
                                  std::int64_t gciclo);

// The adherence window's summary of the measures in `sources`; with `measures`, the
// computation from dispensings it came from.
WindowReport adherence_window_report(const std::vector<std::string>& sources,
                                     const AdherenceSummary& summary,
                                     const std::optional<AdherenceMeasures>& measures);

}  // namespace rwd
