/*
 * Computes the treatment span of each patient from the working files, writes the table to --out
 * and prints the patient count as JSON. Reading, date conversion and span table share one try
 * block, so a failure in any of them is reported under the curve title. The write lies outside
 * that block, and its exceptions reach the caller of the action.
 */
#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/command.h"
#include "cli/csv_options.h"
#include "cli/failure.h"
#include "cli/save_output.h"
#include "cli/working_files_argument.h"
#include "common/data/table_file.h"
#include "common/data/working_files.h"
#include "curve/curve_texts.h"
#include "curve/span_table.h"

namespace rwd::span_command {
namespace {

struct SpanOptions {
    std::vector<std::string> files;
    CsvChoices csv;
    std::string out;
};

CommandAction setup(CLI::App& command) {
    auto options = std::make_shared<SpanOptions>();
    add_working_files_argument(
        command, options->files,
        "Cartella di lavoro .xlsx (o file .csv/.txt) con le colonne code e dos");
    add_csv_options(command, options->csv);
    command
        .add_option("--out", options->out,
                    "Cartella di lavoro .xlsx (o file .csv) da scrivere con la tabella dei periodi")
        ->required()
        ->check(file_name());
    return [options] {
        if (const int refused = refuse_output_over_sources(
                options->out, working_file_sources(options->files), "Errore"))
            return refused;
        // The load of the curve tool, up to its span table.
        Table agg_df;
        try {
            // Lives only inside the try block: the rows read are released before the write, which
            // needs just the span table.
            Table df = read_working_files(options->files, options->csv).table;
            // Changes df in place and must come before span_table, which takes the first and last
            // dates from it.
            convert_dos_strict(df);
            agg_df = span_table(df);
        } catch (const std::exception& e) {
            return report_failure(kCurveErrorTitle, curve_load_error_text(e.what()));
        }
        write_table_file(options->out, agg_df);
        // The span table has one row per patient, so its row count is the number of patients.
        std::cout << nlohmann::json{{"file", options->out}, {"patients", agg_df.row_count()}}.dump()
                  << '\n';
        return 0;
    };
}

[[maybe_unused]] const bool registered = register_command(
    {"span",
     "Scrive la tabella dei periodi di trattamento (code, dminT, dmaxT, diff_days: prima e "
     "ultima dispensazione di ogni paziente) di FILE, come la curva di arruolamento la calcola.",
     setup});

}  // namespace
}  // namespace rwd::span_command
