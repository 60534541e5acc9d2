/*
 * Reads the working files into one table and prints its first rows as text or JSON. Setup binds
 * the options to a shared struct and returns the action, which runs once parsing has filled it.
 * Exceptions from the read are not caught here and reach the caller of the action.
 */
#include <cstdint>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "cli/csv_options.h"
#include "cli/json_table.h"
#include "cli/working_files_argument.h"
#include "common/data/table_ops.h"
#include "common/data/table_text.h"
#include "common/data/working_files.h"

namespace rwd::preview_command {
namespace {

struct PreviewOptions {
    std::vector<std::string> files;
    CsvChoices csv;
    std::int64_t rows = 10;
    bool json = false;
};

CommandAction setup(CLI::App& command) {
    // The option bindings refer to this struct after setup has returned; the action's shared
    // pointer keeps it alive.
    auto options = std::make_shared<PreviewOptions>();
    add_working_files_argument(command, options->files,
                               "Cartella di lavoro .xlsx (o file .csv/.txt) da leggere");
    add_csv_options(command, options->csv);
    command.add_option("--rows", options->rows, "Righe da mostrare; 0 le mostra tutte")
        ->check(whole_non_negative())
        ->capture_default_str();
    command.add_flag("--json", options->json,
                     "Scrive le righe come tabella JSON {\"columns\": [...], \"rows\": [[...]]}");
    return [options] {
        // Showing every row takes the table over rather than copying it.
        Table all = read_working_files(options->files, options->csv).table;
        const auto wanted = static_cast<std::size_t>(options->rows);
        // With 10 rows wanted, a table of 4 is moved whole, since 10 >= 4, and one of 50 goes
        // through head.
        const Table shown =
            wanted == 0 || wanted >= all.row_count() ? std::move(all) : head(all, wanted);
        if (options->json) {
            write_table_json(std::cout, shown);
            std::cout << '\n';
        } else {
            std::cout << table_text(shown) << '\n';
        }
        return 0;
    };
}

// Initialising this constant is what registers the command; its value is not read, hence
// maybe_unused.
[[maybe_unused]] const bool registered = register_command(
    {"preview",
     "Mostra le prime righe del primo foglio di una cartella di lavoro, come la suite le legge.",
     setup});

}  // namespace
}  // namespace rwd::preview_command
