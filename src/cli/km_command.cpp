/*
 * Registers the `km` subcommand, which runs the TTD analysis with its usual options, derives a
 * Kaplan–Meier estimate and a gap sensitivity sweep from it, and prints both as one JSON object.
 * The action works in stages, and each can end the run with an exit code: check the output path,
 * run the analysis, read the gap list, save the workbook. JSON is printed last, so a run that
 * fails at one of these stages leaves standard output without a partial object. With a minimum
 * cell, print_protected writes the same members with small counts hidden.
 */
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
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
#include "common/data/local_time.h"
#include "common/data/prompt_check.h"
#include "curve/curve_texts.h"
#include "curve/gap_sweep.h"
#include "curve/kaplan_meier.h"
#include "curve/km_export.h"
#include "report/protected_tables.h"

namespace rwd::km_command {
namespace {

// Filled during parsing, after `setup` has returned, hence held by a shared pointer. `sweep`
// starts as the default list and stays text until the action reads it; `out` stays empty without
// `--out`.
struct KmOptions {
    TtdOptions run;
    std::string sweep = kDefaultSweepGaps;
    std::optional<int> min_cell;
    std::string out;
};

// An absent estimate prints as null, which keeps it apart from a real 0.
nlohmann::ordered_json figure(const std::optional<double>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// The marker for a hidden figure wins over null, so a hidden estimate doesn't reveal whether it
// existed.
nlohmann::ordered_json hidden_or(const std::optional<double>& value, bool hidden) {
    return hidden ? nlohmann::ordered_json(kHiddenFigure) : figure(value);
}

// The same members with every count of people under the rule.
void print_protected(const KaplanMeier& km, const std::vector<SweepRow>& sweep,
                     const SmallCells& rule) {
    // The four cells are used by position below: n, events, censored, excluded.
    const std::array<Cell, 4> shown = km_counts_shown(km, rule);
    // One flag for each of the three figures, since the median and its limits can be hidden
    // separately.
    const auto [median, lower, upper] = km_median_hidden(km, rule);
    const nlohmann::ordered_json counts = {
        {"n", cell_json(view_of(shown[0]))},
        {"events", cell_json(view_of(shown[1]))},
        {"censored", cell_json(view_of(shown[2]))},
        {"excluded", cell_json(view_of(shown[3]))},
        {"median", nlohmann::ordered_json{{"months", hidden_or(km.median.months, median)},
                                          {"lower", hidden_or(km.median.lower, lower)},
                                          {"upper", hidden_or(km.median.upper, upper)}}}};
    // With the default Lines layout the counts share the first line with the brace, and each table
    // starts a line of its own.
    JsonOut(std::cout)
        .compact_members(counts)
        .line("curve", protected_km_curve(km, rule))
        .line("marks", protected_km_marks(km, rule))
        .line("sweep", protected_sweep(sweep, rule))
        .end();
}

CommandAction setup(CLI::App& command) {
    auto options = std::make_shared<KmOptions>();
    add_ttd_options(command, options->run);
    command
        .add_option("--sweep", options->sweep,
                    "Gap della sensibilità in giorni separati da virgole, come digitati nella "
                    "finestra (il gap dell'analisi si aggiunge sempre)")
        ->capture_default_str();
    command
        .add_option("--out", options->out,
                    "Cartella di lavoro .xlsx (o file .csv, i fogli oltre il primo accanto) da "
                    "scrivere con i fogli KM, A rischio, "
                    "Sensibilità e Parametri")
        ->check(file_name());
    add_min_cell_option(command, options->min_cell);
    return [options] {
        // Checked before the analysis, so that an output path that clashes with a source file ends
        // the run early. The `if` takes a nonzero result as the exit code; 0 lets the run go on.
        if (const int refused = refuse_output_over_sources(
                options->out, working_file_sources(options->run.files), kCurveSaveErrorTitle))
            return refused;
        // The outcome holds either an exit code, which is returned as it is, or the finished run.
        auto outcome = run_ttd_options(options->run);
        if (const int* exit_code = std::get_if<int>(&outcome))
            return *exit_code;
        // A reference into `outcome`, which must therefore live until the end of the action.
        const TtdCommandRun& ttd = std::get<TtdCommandRun>(outcome);
        // The sweep is typed in the Kaplan–Meier window, once the run is made.
        const PromptCheck<std::vector<long long>> listed = read_gap_list(options->sweep);
        if (!listed.value)
            return report_refusal("--sweep", listed.refusal_title, listed.refusal_text);
        // Describes the run for the workbook: the file names joined as "a.xlsx, b.xlsx", the
        // inputs used and the local time.
        const TtdRunSource source{fmt::format("{}", fmt::join(options->run.files, ", ")),
                                  ttd.inputs, local_now()};
        const KaplanMeier km = kaplan_meier(ttd.run.df_calc);
        // The sweep starts again from the aggregated data, not from `df_calc`, which belongs to
        // the run with the analysis's own gap. That gap is passed to sweep_gaps along with the
        // typed list.
        const std::vector<SweepRow> sweep =
            gap_sweep(ttd.agg_df, ttd.inputs, sweep_gaps(*listed.value, ttd.inputs.gapTTD));
        // Saving comes before printing: if it fails, its exit code is returned and no JSON is
        // written.
        if (const int failed = save_output(
                options->out, kCurveSaveErrorTitle,
                [&](const std::string& path) { write_km_workbook(path, km, sweep, source); },
                curve_export_error_text))
            return failed;
        if (options->min_cell) {
            print_protected(km, sweep, SmallCells(*options->min_cell));
            return 0;
        }
        // Keep these members in step with print_protected, so that readers find the same keys with
        // or without a minimum cell.
        const nlohmann::ordered_json counts = {
            {"n", km.n},
            {"events", km.events},
            {"censored", km.censored},
            {"excluded", km.excluded},
            {"median", nlohmann::ordered_json{{"months", figure(km.median.months)},
                                              {"lower", figure(km.median.lower)},
                                              {"upper", figure(km.median.upper)}}}};
        JsonOut(std::cout)
            .compact_members(counts)
            .line("curve", km_curve_table(km))
            .line("marks", km_marks_table(km))
            .line("sweep", sweep_table(sweep))
            .end();
        return 0;
    };
}

// Initialising this variable registers the command before `main` looks for it; nothing reads the
// value.
[[maybe_unused]] const bool registered = register_command(
    {"km",
     "Kaplan–Meier della persistenza in trattamento dall'analisi TTD di FILE (stesse opzioni di "
     "ttd): conteggi, mediana con IC 95%, curva, valori ai mesi 0-72 e sensibilità al gap come "
     "oggetto JSON; con --out scrive la cartella di lavoro dell'esportazione.",
     setup});

}  // namespace
}  // namespace rwd::km_command
