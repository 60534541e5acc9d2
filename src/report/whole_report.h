#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "adherence/adherence_measures.h"
#include "adherence/adherence_summary.h"
#include "cohort/risultati.h"
#include "common/data/working_file.h"
#include "curve/enrollment_chart.h"
#include "curve/gap_sweep.h"
#include "curve/kaplan_meier.h"
#include "curve/ttd.h"
#include "report/report_sections.h"

namespace rwd {

// The choices of a report of a whole working file, already checked.
struct WholeReportChoices {
    TtdInputs ttd;
    std::string cycle_typed;    // the cycle length as typed
    std::int64_t cohort_cycle;  // the whole days the cohort analysis takes
    std::vector<long long> sweep_gaps;
    long long episode_gap = kDefaultEpisodeGap;
};

// Every analysis of one working file, each by the function its window and command call.
struct WholeAnalysis {
    std::size_t rows = 0;
    std::int64_t rows_without_code = 0;
    std::int64_t rows_without_dos = 0;
    Table agg_df;
    EnrollmentChart enrollment;
    TtdRun ttd;
    KaplanMeier km;
    std::vector<SweepRow> sweep;
    Risultati cohort;
    // The measures and their summary, or why they could not be computed.
    std::optional<AdherenceMeasures> measures;
    AdherenceSummary adherence;
    std::string adherence_failure;
};

// Analyses a dispensing table whose `dos` is converted (convert_dos_strict) and whose span
// table is `agg_df`; `raw` is the same table as read, for the tools that read it themselves.
// Throws Error as compute_ttd and the cohort analysis do.
WholeAnalysis analyse_working_file(const Table& raw, const Table& df, Table agg_df,
                                   const WholeReportChoices& choices);

// The report of a whole analysis, made at `made` from the files `paths` (their row counts in
// `file_rows`).
ReportDocument whole_report(const WholeAnalysis& analysis, const WholeReportChoices& choices,
                            const std::vector<std::string>& paths,
                            const std::vector<std::size_t>& file_rows, DateTime made,
                            const SmallCells& rule);

}  // namespace rwd
