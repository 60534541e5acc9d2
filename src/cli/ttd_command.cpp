/*
 * Runs the TTD analysis and prints it as one JSON object, with the per-patient table also saved
 * when --out is given. The action checks the output path, runs the analysis, saves and then
 * prints, so a failed save ends the command before the JSON is written.
 */
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/failure.h"
#include "cli/json_out.h"
#include "cli/json_table.h"
#include "cli/min_cell_option.h"
#include "cli/save_output.h"
#include "cli/ttd_options.h"
#include "cli/working_files_argument.h"
#include "curve/curve_texts.h"
#include "curve/ttd.h"
#include "report/protected_tables.h"

namespace rwd::ttd_command {
namespace {

struct TtdCommandOptions {
    TtdOptions run;
    // Empty when the option is absent, which differs from a given 0: that one still goes through
    // SmallCells.
    std::optional<int> min_cell;
    // Not required: when it stays empty, save_output writes nothing and the command only prints.
    std::string out;
};

CommandAction setup(CLI::App& command) {
    auto options = std::make_shared<TtdCommandOptions>();
    add_ttd_options(command, options->run);
    command
        .add_option("--out", options->out,
                    "Cartella di lavoro .xlsx (o file .csv) da scrivere con il foglio xKaplanM")
        ->check(file_name());
    add_min_cell_option(command, options->min_cell);
    return [options] {
        if (const int refused = refuse_output_over_sources(
                options->out, working_file_sources(options->run.files), kCurveSaveErrorTitle))
            return refused;
        auto outcome = run_ttd_options(options->run);
        if (const int* exit_code = std::get_if<int>(&outcome))
            return *exit_code;
        // Refers into outcome, which must stay alive and unchanged until the last line is printed.
        const TtdRun& run = std::get<TtdCommandRun>(outcome).run;
        // The lambda can hold run by reference because save_output calls it before returning.
        if (const int failed = save_output(
                options->out, kCurveSaveErrorTitle,
                [&run](const std::string& path) { write_xkm(path, run.df_calc); },
                curve_export_error_text))
            return failed;
        // The threshold is applied to the marks alone; the xKM point and the per-patient table are
        // printed as computed.
        JsonOut(std::cout)
            .line("puntoxKM", cell_json(view_of(Cell(run.puntoxKM))))
            .line("marks", options->min_cell
                               ? protected_ttd_marks(run.results_df, SmallCells(*options->min_cell))
                               : run.results_df)
            .line("patients", run.df_calc)
            .end();
        return 0;
    };
}

[[maybe_unused]] const bool registered = register_command(
    {"ttd",
     "Analisi TTD di FILE: punto xKM, tabella dei mesi 3-72 (Totale, Chiusi, percentuali) e "
     "tabella per paziente come oggetto JSON; con --out scrive la tabella xKaplanM.",
     setup});

}  // namespace
}  // namespace rwd::ttd_command
