#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/data/csv/csv_dialect.h"
#include "common/data/table.h"
#include "curve/ttd.h"

namespace rwd {

// The options of a TTD run: the workbook and the answers to the window's three prompts, as
// typed (the cycle preset as the window presets it, from the global cycle length).
struct TtdOptions {
    std::vector<std::string> files;
    CsvChoices csv;
    std::string gap;
    std::string close;
    std::string cycle;
};

// Declares FILE, --gap, --close and --cycle on a subcommand.
void add_ttd_options(CLI::App& command, TtdOptions& options);

// A TTD run made from the options, with the span table it was made from.
struct TtdCommandRun {
    Table agg_df;
    TtdInputs inputs;
    TtdRun run;
};

// Checks the answers to the prompts and the date dialog, in the order the window asks them,
// against the span table: the run's inputs, or the exit code of the refusal it reported.
std::variant<TtdInputs, int> check_ttd_answers(const Table& agg_df, const TtdOptions& options);

// Loads FILE as the curve tool does, checks the answers as the prompts and the date dialog
// do, and runs the analysis. A failure is reported on the error stream and its exit code
// returned instead. Throws Error when a date leaves the calendar, as compute_ttd does.
std::variant<TtdCommandRun, int> run_ttd_options(const TtdOptions& options);

}  // namespace rwd
