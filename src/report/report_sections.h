#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "adherence/adherence_measures.h"
#include "adherence/adherence_summary.h"
#include "cohort/risultati.h"
#include "common/data/datetime.h"
#include "common/data/table.h"
#include "curve/enrollment_chart.h"
#include "curve/gap_sweep.h"
#include "curve/kaplan_meier.h"
#include "curve/ttd.h"
#include "report/input_files.h"
#include "report/report_document.h"
#include "report/small_cells.h"

namespace rwd {

// Rows or patients a report's figures leave out, for one reason.
struct LeftOut {
    std::string reason;
    bool patients = false;  // a count of patients, else of rows
    std::int64_t count = 0;
};

// What makes a report reproducible.
struct ReportHeader {
    DateTime made;  // local date and time of the report
    std::vector<InputFileFacts> inputs;
    // Every parameter by its name in the windows, with its value as used.
    std::vector<std::pair<std::string, std::string>> parameters;
    std::vector<LeftOut> left_out;
};

// The opening section: version, date and time, the input files, the parameters and the rows
// and patients left out (under the rule: a few rows can be one patient's).
ReportSection reproducibility_section(const ReportHeader& header, const SmallCells& rule);

// The enrollment curve of `patients` patients, drawn per column of the page.
ReportSection enrollment_section(const EnrollmentChart& chart, std::size_t patients,
                                 const SmallCells& rule);

// The TTD marks of a run: the table and the chart of the percentages.
ReportSection ttd_section(const Table& results_df, const TtdInputs& inputs, const SmallCells& rule);

// The Kaplan–Meier estimate (counts, median, curve with band and numbers at risk, marks) and
// the gap sensitivity.
ReportSection km_section(const KaplanMeier& km, const std::vector<SweepRow>& sweep,
                         long long gapTTD, const SmallCells& rule);

// The cohort's figures: patients by sex, ages, dose intensity, PDD variability, yearly cases.
ReportSection cohort_section(const Risultati& risultati, std::int64_t gciclo,
                             const SmallCells& rule);

// The adherence summary; with `measures`, how they were computed from dispensings.
ReportSection adherence_section(const AdherenceSummary& summary, const AdherenceMeasures* measures,
                                const SmallCells& rule);

// A report of the given sections under the opening one.
ReportDocument make_report(std::string title, const ReportHeader& header,
                           std::vector<ReportSection> sections, const SmallCells& rule);

}  // namespace rwd
