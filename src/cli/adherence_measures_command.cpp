#include <exception>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "adherence/adherence_measures.h"
#include "adherence/adherence_texts.h"
#include "adherence/measures_workbook.h"
#include "cli/command.h"
#include "cli/csv_options.h"
#include "cli/failure.h"
#include "cli/json_out.h"
#include "cli/json_table.h"
#include "cli/save_output.h"
#include "cli/working_files_argument.h"
#include "common/data/closing_date.h"
#include "common/data/path.h"
#include "common/data/prompt_check.h"
#include "common/data/working_files.h"

namespace rwd::adherence_measures_command {
namespace {

struct MeasuresOptions {
    std::vector<std::string> files;
    CsvChoices csv;
    std::string gap = std::to_string(kDefaultEpisodeGap);
    std::optional<std::string> close;
    bool by_drug = false;
    std::string out;
};

void print_measures(const AdherenceMeasures& measures) {
    nlohmann::ordered_json excluded;
    for (std::size_t i = 0; i < kExclusionCount; ++i)
        excluded[std::string(kExclusionNames[i])] = measures.excluded[i];
    const Cell close = measures.close ? Cell(*measures.close) : Cell();
    JsonOut(std::cout)
        .same_line("close", cell_json(view_of(close)))
        .same_line("gap", measures.gap)
        .same_line("by_drug", measures.by_drug)
        .line("excluded", excluded)
        .line("rows", measures.rows)
        .end();
}

CommandAction setup(CLI::App& command) {
    auto options = std::make_shared<MeasuresOptions>();
    add_working_files_argument(
        command, options->files,
        "Cartella di lavoro .xlsx (o file .csv/.txt) di dispensazioni con le colonne "
        "code, dos, mg e pdd "
        "(e drug_id con --by-drug)");
    add_csv_options(command, options->csv);
    command
        .add_option("--gap", options->gap,
                    "Giorni senza copertura oltre i quali una dispensazione apre un nuovo "
                    "episodio, come digitati (intero ≥ 0)")
        ->capture_default_str();
    command.add_option("--close", options->close,
                       "Data di chiusura GG-MM-AAAA, ultimo giorno osservato (predefinita: la "
                       "dos più recente del file)");
    command.add_flag("--by-drug", options->by_drug,
                     "Misure per paziente e farmaco (code e drug_id) invece che per paziente");
    command
        .add_option("--out", options->out,
                    "Cartella di lavoro .xlsx (o file .csv, i fogli oltre il primo accanto) da "
                    "scrivere con i fogli Misure e Parametri, come "
                    "\"💾 Esporta Misure\"")
        ->check(file_name());
    return [options] {
        if (const int refused = refuse_output_over_sources(
                options->out, working_file_sources(options->files), kAdherenceSaveErrorTitle))
            return refused;
        // The prompts' own checks, in the order the window asks them.
        const PromptCheck<long long> gap = check_integer_answer(options->gap, 0);
        if (!gap.value)
            return report_refusal("--gap", gap.refusal_title, gap.refusal_text);
        MeasureOptions chosen;
        chosen.gap = *gap.value;
        chosen.by_drug = options->by_drug;
        if (options->close) {
            chosen.close = read_closing_date(*options->close);
            if (!chosen.close)
                return report_failure(kBadClosingDateTitle, kBadClosingDateText);
        }
        AdherenceMeasures measures;
        try {
            measures = compute_adherence_measures(
                read_working_files(options->files, options->csv).table, chosen);
        } catch (const std::exception& e) {
            return report_failure(kAdherenceErrorTitle, measures_error_text(e.what()));
        }
        if (const int failed =
                save_output(options->out, kAdherenceSaveErrorTitle, [&](const std::string& path) {
                    write_measures_workbook(path, measures, working_files_name(options->files));
                }))
            return failed;
        print_measures(measures);
        return 0;
    };
}

[[maybe_unused]] const bool registered = register_command(
    {"adherence-measures",
     "Calcola da FILE di dispensazioni, per paziente (o per paziente e farmaco), episodi, pwp, "
     "giorni di fornitura e di copertura, MPR, PDC e PDCc, come \"🧮 Calcola da "
     "dispensazioni\"; con --out scrive la cartella che \"💊 Aderenze\" carica.",
     setup});

}  // namespace
}  // namespace rwd::adherence_measures_command
