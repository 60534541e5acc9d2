/*
 * Runs every analysis on one working file and turns the results into a single report.
 * analyse_working_file fills a WholeAnalysis, and whole_report reads it, with the same choices, to
 * write the header and the sections. The adherence step alone may fail without stopping the rest:
 * its measures are then empty and its section holds the reason instead of figures. Errors from the
 * other analyses reach the caller.
 */
#include "report/whole_report.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <exception>

#include "adherence/adherence_texts.h"
#include "cohort/cohort_analysis.h"
#include "cohort/cohort_workbook.h"
#include "curve/km_view.h"

namespace rwd {
namespace {

std::int64_t missing_cells(const Table& table, std::string_view name) {
    const Column& column = table.column(name);
    std::int64_t missing = 0;
    for (std::size_t r = 0; r < column.size(); ++r)
        missing += column.is_missing(r) ? 1 : 0;
    return missing;
}

// The cycle length is given twice, since the cohort analysis takes whole days: cycle_typed "28.5"
// with cohort_cycle 28 reads "28.5 (popolazione: 28)".
std::vector<std::pair<std::string, std::string>> parameters(const WholeReportChoices& choices) {
    return {
        {"gapTTD (giorni)", fmt::format("{}", choices.ttd.gapTTD)},
        {"Data di chiusura", choices.ttd.dchius.format("%d-%m-%Y")},
        {"Lunghezza media del ciclo (giorni)",
         fmt::format("{} (popolazione: {})", choices.cycle_typed, choices.cohort_cycle)},
        {"Gap della sensibilità (giorni)", fmt::format("{}", fmt::join(choices.sweep_gaps, ", "))},
        {"Gap tra episodi dell'aderenza (giorni)", fmt::format("{}", choices.episode_gap)},
    };
}

// The reasons are counted apart, so a row lacking both code and dos appears under both and the
// counts cannot be added up. Reasons with a count of 0 are dropped.
std::vector<LeftOut> left_out(const WholeAnalysis& analysis) {
    std::vector<LeftOut> out;
    const auto add = [&out](std::string reason, bool patients, std::int64_t count) {
        if (count > 0)
            out.push_back({std::move(reason), patients, count});
    };
    add("Curva e TTD: righe senza code", false, analysis.rows_without_code);
    add("Curva e TTD: righe senza dos", false, analysis.rows_without_dos);
    add("Kaplan–Meier: pazienti senza date", true, analysis.km.excluded);
    if (analysis.measures) {
        // The index i ties each name in kExclusionNames to its count in excluded, so the two must
        // keep the same order.
        for (std::size_t i = 0; i < kExclusionCount; ++i) {
            add(fmt::format("Aderenza: {}", kExclusionNames[i]), false,
                static_cast<std::int64_t>(analysis.measures->excluded[i]));
        }
    }
    return out;
}

}  // namespace

WholeAnalysis analyse_working_file(const Table& raw, const Table& df, Table agg_df,
                                   const WholeReportChoices& choices) {
    WholeAnalysis analysis;
    analysis.rows = raw.row_count();
    analysis.rows_without_code = missing_cells(df, "code");
    analysis.rows_without_dos = missing_cells(df, "dos");
    analysis.enrollment = enrollment_chart(df, span_order(df), choices.ttd.gapTTD);
    analysis.ttd = compute_ttd(agg_df, choices.ttd);
    // Works on the df_calc that compute_ttd has just produced, so it must come after it.
    analysis.km = kaplan_meier(analysis.ttd.df_calc);
    analysis.sweep = gap_sweep(agg_df, choices.ttd, choices.sweep_gaps);
    // Moved only now, because compute_ttd and gap_sweep above still read it.
    analysis.agg_df = std::move(agg_df);

    // A copy, because lower_case_names changes the table in place and raw is read again below with
    // its names as they were.
    Table cohort = raw;
    lower_case_names(cohort);
    analysis.cohort = calcola_risultati(cohort, choices.cohort_cycle);

    try {
        MeasureOptions options;
        options.gap = choices.episode_gap;
        options.close = choices.ttd.dchius;
        analysis.measures = compute_adherence_measures(raw, options);
        analysis.adherence = summarise_adherence(analysis.measures->rows);
    } catch (const std::exception& e) {
        // The measures may already be set when summarise_adherence throws. Without the reset,
        // whole_report would take them as a success and print an empty summary in place of the
        // failure text.
        analysis.measures.reset();
        analysis.adherence_failure = measures_error_text(e.what());
    }
    return analysis;
}

ReportDocument whole_report(const WholeAnalysis& analysis, const WholeReportChoices& choices,
                            const std::vector<std::string>& paths,
                            const std::vector<std::size_t>& file_rows, DateTime made,
                            const SmallCells& rule) {
    const ReportHeader header{made, input_file_facts(paths, file_rows), parameters(choices),
                              left_out(analysis)};
    std::vector<ReportSection> sections;
    sections.push_back(cohort_section(analysis.cohort, choices.cohort_cycle, rule));
    // The number of patients is the number of rows in the span table.
    sections.push_back(enrollment_section(analysis.enrollment, analysis.agg_df.row_count(), rule));
    sections.push_back(ttd_section(analysis.ttd.results_df, choices.ttd, rule));
    sections.push_back(km_section(analysis.km, analysis.sweep, choices.ttd.gapTTD, rule));
    if (analysis.measures) {
        sections.push_back(adherence_section(analysis.adherence, &*analysis.measures, rule));
    } else {
        sections.push_back(
            {"Aderenza", {ReportParagraph{analysis.adherence_failure, false, false}}});
    }
    return make_report("Report di analisi", header, std::move(sections), rule);
}

}  // namespace rwd
