/*
 * Runs the complete analysis of the working files and saves it as a PDF. The action first makes
 * the refusals that need no reading, then loads the data, checks the TTD answers, analyses, builds
 * the document and paints it. A refused or failed stage returns its exit code at once, and since
 * the PDF comes last, an earlier failure does not touch the output file.
 */
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "cli/command.h"
#include "cli/failure.h"
#include "cli/report_pdf.h"
#include "cli/ttd_options.h"
#include "cli/working_files_argument.h"
#include "common/data/cycle_length.h"
#include "common/data/local_time.h"
#include "common/data/working_files.h"
#include "curve/curve_texts.h"
#include "curve/gap_sweep.h"
#include "curve/span_table.h"
#include "report/whole_report.h"

namespace rwd::report_command {
namespace {

constexpr std::string_view kReportErrorTitle = "Errore Report";

struct ReportOptions {
    TtdOptions run;
    // Starts from a default instead of being optional, so the report has a threshold even when
    // --min-cell is not given.
    int min_cell = kDefaultMinCell;
    std::string out;
};

CommandAction setup(CLI::App& command) {
    auto options = std::make_shared<ReportOptions>();
    add_ttd_options(command, options->run);
    command
        .add_option("--min-cell", options->min_cell,
                    "Soglia celle piccole: i conteggi di persone da 1 a K-1 appaiono come \"<K\" "
                    "(0 la disattiva)")
        ->check(whole_non_negative())
        ->capture_default_str();
    command.add_option("--out", options->out, "File PDF da scrivere")
        ->required()
        ->check(file_name());
    return [options] {
        // Asked before anything else, so that a build that cannot paint a PDF does not read and
        // analyse the data in vain.
        if (!report_pdf_available())
            return report_failure(kReportErrorTitle, kReportNeedsWindowsText);
        if (const int refused = refuse_output_over_sources(
                options->out, working_file_sources(options->run.files), kCurveSaveErrorTitle))
            return refused;
        WorkingFile working;
        Table df;
        Table agg_df;
        try {
            working = read_working_files(options->run.files, options->run.csv);
            // A copy, because the analysis below takes both the table as read and the one with
            // converted dates.
            df = working.table;
            convert_dos_strict(df);
            // Comes after the conversion, so that the spans are built from the converted dates; a
            // failure of either step is reported as a load error.
            agg_df = span_table(df);
        } catch (const std::exception& e) {
            return report_failure(kCurveErrorTitle, curve_load_error_text(e.what()));
        }
        // Holds an exit code when the answers are refused, to be returned as it is, or else the
        // inputs of the analysis.
        auto checked = check_ttd_answers(agg_df, options->run);
        if (const int* exit_code = std::get_if<int>(&checked))
            return *exit_code;
        // The population takes the cycle length as the dashboard holds it.
        const std::optional<std::int64_t> days = read_cycle_days(options->run.cycle);
        // A cycle length that cannot be read does not stop the run here: a note goes to the error
        // stream and the default is used below.
        if (!days) {
            std::cerr << "Giorni Ciclo (Global): Err, si usano " << kDefaultCycleDays
                      << " giorni\n";
        }
        WholeReportChoices choices;
        choices.ttd = std::get<TtdInputs>(checked);
        // The cycle is handed over twice: as typed, and as the number of days after the fallback.
        choices.cycle_typed = options->run.cycle;
        choices.cohort_cycle = days.value_or(kDefaultCycleDays);
        // The value is dereferenced without a test, so kDefaultSweepGaps must stay a list that
        // read_gap_list accepts.
        choices.sweep_gaps =
            sweep_gaps(*read_gap_list(kDefaultSweepGaps).value, choices.ttd.gapTTD);

        const SmallCells rule(options->min_cell);
        // agg_df is given away here and must not be used afterwards; working stays whole, as its
        // file_rows are needed for the document.
        const WholeAnalysis analysis =
            analyse_working_file(working.table, df, std::move(agg_df), choices);
        const ReportDocument document =
            whole_report(analysis, choices, working_file_paths(options->run.files),
                         working.file_rows, local_now(), rule);
        try {
            write_report_pdf_file(document, options->out);
        } catch (const std::exception& e) {
            return report_failure(kCurveSaveErrorTitle,
                                  std::string("Impossibile salvare il report:\n") + e.what());
        }
        return 0;
    };
}

[[maybe_unused]] const bool registered = register_command(
    {"report",
     "Report PDF dell'analisi completa di FILE (popolazione, curva di arruolamento, TTD, "
     "Kaplan–Meier con sensibilità al gap, aderenza), con i parametri e le impronte SHA-256 "
     "dei file; i conteggi di persone sotto la soglia --min-cell sono nascosti.",
     setup});

}  // namespace
}  // namespace rwd::report_command
