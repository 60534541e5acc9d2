/*
 * Packs what a results window shows into a WindowReport: title, source files, parameters,
 * exclusions and a function that builds the sections. The small-cell rule is not known yet at this
 * point, so the sections are built only when that function is called with one. Each function holds
 * its own copies of the results, so it can run after the arguments it was made from have gone, and
 * can run again with another threshold.
 */
#include "report/window_reports.h"

#include <fmt/format.h>

namespace rwd {
namespace {

std::vector<std::pair<std::string, std::string>> run_parameters(const TtdInputs& inputs) {
    return {{"gapTTD (giorni)", fmt::format("{}", inputs.gapTTD)},
            {"Data di chiusura", inputs.dchius.format("%d-%m-%Y")},
            {"Lunghezza media del ciclo (giorni)", fmt::format("{}", inputs.mciclo)}};
}

// The files a run was read from, one by one (its name joins a set's paths).
std::vector<std::string> run_files(const TtdRunSource& source) {
    // A run with no list of files falls back to its single name, so the header gets at least one
    // entry.
    return source.files.empty() ? std::vector<std::string>{source.file} : source.files;
}

}  // namespace

WindowReport ttd_window_report(const TtdRunSource& source, const Table& df_calc) {
    return {"Report TTD",
            run_files(source),
            run_parameters(source.inputs),
            {},
            [marks = ttd_marks(df_calc), inputs = source.inputs](const SmallCells& rule) {
                return std::vector<ReportSection>{ttd_section(marks, inputs, rule)};
            }};
}

WindowReport km_window_report(const TtdRunSource& source, const KaplanMeier& km,
                              const std::vector<SweepRow>& sweep) {
    std::vector<std::pair<std::string, std::string>> parameters = run_parameters(source.inputs);
    std::string gaps;
    for (const SweepRow& row : sweep)
        gaps += (gaps.empty() ? "" : ", ") + fmt::format("{}", row.gap);
    parameters.push_back({"Gap della sensibilità (giorni)", gaps});
    std::vector<LeftOut> left_out;
    if (km.excluded > 0)
        left_out.push_back({"Kaplan–Meier: pazienti senza date", true, km.excluded});
    // km and sweep are copied into the function, while the local lists are moved, having no
    // further use here.
    return {"Report Kaplan–Meier", run_files(source), std::move(parameters), std::move(left_out),
            [km, sweep, gap = source.inputs.gapTTD](const SmallCells& rule) {
                return std::vector<ReportSection>{km_section(km, sweep, gap, rule)};
            }};
}

WindowReport cohort_window_report(const std::vector<std::string>& paths, const Risultati& risultati,
                                  std::int64_t gciclo) {
    return {"Report Popolazione",
            paths,
            {{"Giorni ciclo (gciclo)", fmt::format("{}", gciclo)}},
            {},
            [risultati, gciclo](const SmallCells& rule) {
                return std::vector<ReportSection>{cohort_section(risultati, gciclo, rule)};
            }};
}

WindowReport adherence_window_report(const std::vector<std::string>& sources,
                                     const AdherenceSummary& summary,
                                     const std::optional<AdherenceMeasures>& measures) {
    std::vector<std::pair<std::string, std::string>> parameters;
    std::vector<LeftOut> left_out;
    // A summary without measures has no known gap, closing date or exclusions, so both lists stay
    // empty and the header simply has fewer rows.
    if (measures) {
        parameters.push_back(
            {"Gap tra episodi dell'aderenza (giorni)", fmt::format("{}", measures->gap)});
        parameters.push_back(
            {"Data di chiusura", measures->close ? measures->close->format("%d-%m-%Y") : "N/D"});
        parameters.push_back({"Per farmaco", measures->by_drug ? "sì" : "no"});
        for (std::size_t i = 0; i < kExclusionCount; ++i) {
            // Reasons that left out no row are skipped. The counts are of rows, hence the false.
            if (measures->excluded[i] > 0)
                left_out.push_back({fmt::format("Aderenza: {}", kExclusionNames[i]), false,
                                    static_cast<std::int64_t>(measures->excluded[i])});
        }
    }
    return {"Report Aderenza", sources, std::move(parameters), std::move(left_out),
            [summary, measures](const SmallCells& rule) {
                // The pointer is taken at the call and points into the function's own copy of
                // measures, so it is valid while the section is built; a null pointer tells
                // adherence_section that there was no computation from dispensings.
                return std::vector<ReportSection>{
                    adherence_section(summary, measures ? &*measures : nullptr, rule)};
            }};
}

}  // namespace rwd
