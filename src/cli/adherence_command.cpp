#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "adherence/adherence_export.h"
#include "adherence/adherence_summary.h"
#include "adherence/adherence_texts.h"
#include "cli/command.h"
#include "cli/csv_options.h"
#include "cli/failure.h"
#include "cli/json_out.h"
#include "cli/save_output.h"
#include "cli/working_files_argument.h"
#include "common/data/workbook_writer.h"
#include "common/data/working_files.h"

namespace rwd::adherence_command {
namespace {

struct AdherenceOptions {
    std::vector<std::string> files;
    CsvChoices csv;
    std::string out;
};

using Json = nlohmann::ordered_json;

// Not-a-number becomes null.
Json means_json(const RatioMeans& means) {
    return Json{{"MPR", means.MPR}, {"PDC", means.PDC}, {"PDCc", means.PDCc}};
}

CommandAction setup(CLI::App& command) {
    auto options = std::make_shared<AdherenceOptions>();
    add_working_files_argument(
        command, options->files,
        "Cartella di lavoro .xlsx (o file .csv/.txt) con le colonne code, pwp, MPR, PDC e PDCc");
    add_csv_options(command, options->csv);
    command
        .add_option(
            "--out", options->out,
            "Cartella di lavoro .xlsx (o file .csv) da scrivere con i risultati per codice, come "
            "\"💾 Esporta Risultati\"")
        ->check(file_name());
    return [options] {
        if (const int refused = refuse_output_over_sources(
                options->out, working_file_sources(options->files), kAdherenceSaveErrorTitle))
            return refused;
        AdherenceSummary summary;
        try {
            summary = summarise_adherence(read_working_files(options->files, options->csv).table);
        } catch (const std::exception& e) {
            return report_failure(kAdherenceErrorTitle, adherence_error_text(e.what()));
        }
        if (const int failed = save_output(options->out, kAdherenceSaveErrorTitle,
                                           [&summary](const std::string& path) {
                                               write_adherence_export(path, summary.result_df);
                                           }))
            return failed;
        JsonOut(std::cout)
            .line("stats_text", stats_text(summary))
            .line("global_means", means_json(summary.global_means))
            .line("weighted_means", means_json(summary.weighted_means))
            .line("result", summary.result_df)
            .end();
        return 0;
    };
}

[[maybe_unused]] const bool registered = register_command(
    {"adherence",
     "Calcola le medie semplici e pesate (su pwp) di MPR, PDC e PDCc di FILE, per codice e "
     "globali, come \"💊 Aderenze\"; con --out scrive i risultati per codice.",
     setup});

}  // namespace
}  // namespace rwd::adherence_command
