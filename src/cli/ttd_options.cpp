/*
 * Takes a TTD run from its command-line options to its result: the options are declared on a
 * subcommand, the files are loaded into a span table, the typed answers are checked against that
 * table and the analysis runs. The answers stay strings until the check, so each can be refused in
 * the prompt's own words. A failed load or a refused answer is reported on the spot and comes back
 * as an exit code in the variant, and no later stage runs.
 */
#include "cli/ttd_options.h"

#include <exception>
#include <optional>

#include "cli/csv_options.h"
#include "cli/cycle_option.h"
#include "cli/failure.h"
#include "cli/working_files_argument.h"
#include "common/data/closing_date.h"
#include "common/data/prompt_check.h"
#include "common/data/working_files.h"
#include "curve/curve_texts.h"
#include "curve/span_table.h"

namespace rwd {

void add_ttd_options(CLI::App& command, TtdOptions& options) {
    add_working_files_argument(
        command, options.files,
        "Cartella di lavoro .xlsx (o file .csv/.txt) con le colonne code e dos");
    add_csv_options(command, options.csv);
    command.add_option("--gap", options.gap, "gapTTD in giorni, come digitato (intero ≥ 0)")
        ->required();
    command.add_option("--close", options.close, "Data di chiusura GG-MM-AAAA")->required();
    add_cycle_option(command, options.cycle,
                     "Lunghezza media del ciclo in giorni, come digitata (reale ≥ 0)");
}

std::variant<TtdInputs, int> check_ttd_answers(const Table& agg_df, const TtdOptions& options) {
    // The prompts' own checks, in the order the window asks them.
    const PromptCheck<long long> gap = check_integer_answer(options.gap, 0);
    // Tests whether there is a value, not its size: a gap of 0 passes.
    if (!gap.value)
        return report_refusal("--gap", gap.refusal_title, gap.refusal_text);
    const PromptCheck<double> cycle = check_real_answer(options.cycle, 0);
    if (!cycle.value)
        return report_refusal("--cycle", cycle.refusal_title, cycle.refusal_text);
    const std::optional<DateTime> close = read_closing_date(options.close);
    if (!close)
        return report_failure(kBadClosingDateTitle, kBadClosingDateText);
    // This check reads the span table, so the files have to be loaded before the answers are
    // checked.
    if (const auto refusal = ttd_closing_date_refusal(agg_df, *close))
        return report_failure(kBadClosingDateTitle, *refusal);
    return TtdInputs{*gap.value, *close, *cycle.value};
}

std::variant<TtdCommandRun, int> run_ttd_options(const TtdOptions& options) {
    // The load of the curve tool, up to its span table.
    Table agg_df;
    // Only the load is inside the try; what compute_ttd throws goes on to the caller.
    try {
        Table df = read_working_files(options.files, options.csv).table;
        convert_dos_strict(df);
        agg_df = span_table(df);
    } catch (const std::exception& e) {
        return report_failure(kCurveErrorTitle, curve_load_error_text(e.what()));
    }
    auto checked = check_ttd_answers(agg_df, options);
    if (const int* exit_code = std::get_if<int>(&checked))
        return *exit_code;
    const TtdInputs inputs = std::get<TtdInputs>(checked);
    TtdRun run = compute_ttd(agg_df, inputs);
    // The table is moved only now, after compute_ttd has read it.
    return TtdCommandRun{std::move(agg_df), inputs, std::move(run)};
}

}  // namespace rwd
