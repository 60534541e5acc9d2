#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/csv_options.h"
#include "cli/cycle_option.h"
#include "cli/failure.h"
#include "cli/working_files_argument.h"
#include "suite/dashboard.h"

namespace rwd::info_command {
namespace {

struct InfoOptions {
    std::vector<std::string> files;
    CsvChoices csv;
    std::string cycle;
};

CommandAction setup(CLI::App& command) {
    auto options = std::make_shared<InfoOptions>();
    add_working_files_argument(
        command, options->files,
        "Cartella di lavoro .xlsx (o file .csv/.txt) scelta come file di lavoro");
    add_csv_options(command, options->csv);
    add_cycle_option(command, options->cycle,
                     "Testo del campo \"Giorni Ciclo (Global):\", come digitato (\"Err\" se non "
                     "è un intero positivo)");
    return [options] {
        // The same steps as in the window: the suite starts, the cycle entry is
        // typed, then the file is chosen.
        std::vector<std::string> printed;
        SuiteState state;
        Dashboard dashboard(state,
                            [&printed](const std::string& line) { printed.push_back(line); });
        dashboard.update_global_gciclo(options->cycle);
        dashboard.load_universal_files(options->files, options->csv);
        // A workbook that cannot be read leaves nothing to show but the failure,
        // which the preview then holds as "Errore nell'anteprima: {description}",
        // a "Title: text" already.
        if (!dashboard.state().DF_GLOBAL) {
            std::cerr << dashboard.txt_dashboard_preview << std::endl;
            return kExitFailure;
        }

        nlohmann::ordered_json shown{
            {"lbl_loaded_file", dashboard.lbl_loaded_file.text},
            {"lbl_dashboard_file", dashboard.lbl_dashboard_file.text},
            {"lbl_gciclo_status", dashboard.lbl_gciclo_status.text},
            {"lbl_date_min", dashboard.lbl_date_min.text},
            {"lbl_date_max", dashboard.lbl_date_max.text},
            {"lbl_date_proj", dashboard.lbl_date_proj.text},
            {"lbl_date_diff", dashboard.lbl_date_diff.text},
            {"lbl_unique_hospitals", dashboard.lbl_unique_hospitals.text},
            {"lbl_unique_drugs", dashboard.lbl_unique_drugs.text},
            {"lbl_unique_pdds", dashboard.lbl_unique_pdds.text},
            {"txt_dashboard_preview", dashboard.txt_dashboard_preview},
            {"stdout", printed},
        };
        // Only a CSV or TXT file has a dialect to show; a workbook's output stays as it was.
        if (!dashboard.lbl_file_format.text.empty())
            shown["lbl_file_format"] = dashboard.lbl_file_format.text;
        std::cout << shown.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        return 0;
    };
}

[[maybe_unused]] const bool registered = register_command(
    {"info",
     "Mostra, come oggetto JSON, i testi della dashboard dopo aver impostato i giorni di ciclo "
     "e scelto FILE come file di lavoro.",
     setup});

}  // namespace
}  // namespace rwd::info_command
