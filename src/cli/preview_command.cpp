#include <cstdint>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/json_table.h"
#include "common/data/table_ops.h"
#include "common/data/table_text.h"
#include "common/data/workbook_reader.h"

namespace rwd {
namespace {

struct PreviewOptions {
    std::string file;
    std::int64_t rows = 10;
    bool json = false;
};

// Takes the table over, so that showing every row never copies it.
Table first_rows(Table table, std::int64_t rows) {
    const auto wanted = static_cast<std::size_t>(rows);
    if (rows == 0 || wanted >= table.row_count())
        return table;
    std::vector<std::size_t> positions(wanted);
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    return take_rows(table, positions);
}

CommandAction setup(CLI::App& command) {
    auto options = std::make_shared<PreviewOptions>();
    command.add_option("FILE", options->file, "Cartella di lavoro .xlsx da leggere")->required();
    command.add_option("--rows", options->rows, "Righe da mostrare; 0 le mostra tutte")
        ->check(whole_non_negative())
        ->capture_default_str();
    command.add_flag("--json", options->json,
                     "Scrive le righe come tabella JSON {\"columns\": [...], \"rows\": [[...]]}");
    return [options] {
        const Table shown = first_rows(read_workbook(options->file), options->rows);
        if (options->json) {
            write_table_json(std::cout, shown);
        } else {
            std::cout << table_text(shown) << '\n';
        }
        return 0;
    };
}

[[maybe_unused]] const bool registered = register_command(
    {"preview",
     "Mostra le prime righe del primo foglio di una cartella di lavoro, come la suite le legge.",
     setup});

}  // namespace
}  // namespace rwd
