#include <algorithm>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/csv_options.h"
#include "cli/failure.h"
#include "cli/save_output.h"
#include "cli/working_files_argument.h"
#include "common/data/table_file.h"
#include "common/data/working_files.h"
#include "prep/aggregation_checks.h"
#include "prep/aggregator_texts.h"
#include "prep/column_names.h"

namespace rwd::aggregate_command {
namespace {

struct AggregateOptions {
    std::vector<std::string> files;
    CsvChoices csv;
    std::string group;
    std::string max;
    std::string sum;
    std::string start_id = "1";
    std::string op_id = "OP_001";
    std::string pdd_file;
    std::string out;
};

// The window's preset mapping.
constexpr const char* kPresetPdd = "DRUG_A: 0.5\nDRUG_B: 1.0";

// The named columns as ticked boxes: each once, in the table's column order; a
// name that is no column goes last, for the run to report.
std::vector<std::string> ticked(const Table& table, const std::string& list) {
    std::vector<std::string> names;
    std::stringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
        if (!item.empty() && std::find(names.begin(), names.end(), item) == names.end())
            names.push_back(item);
    }
    const auto position = [&table](const std::string& name) {
        return table.find(name).value_or(table.column_count());
    };
    std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return position(a) < position(b);
    });
    return names;
}

std::optional<std::string> file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

std::vector<std::string> sources_with_pdd_file(const AggregateOptions& options) {
    std::vector<std::string> sources = working_file_sources(options.files);
    sources.push_back(options.pdd_file);
    return sources;
}

int aggregate(const AggregateOptions& options) {
    if (const int refused = refuse_output_over_sources(options.out, sources_with_pdd_file(options),
                                                       kProcessingErrorTitle))
        return refused;
    // The same steps as the window: load, check the choices, run, save.
    Table loaded;
    try {
        loaded = normalize_columns(read_working_files(options.files, options.csv).table);
    } catch (const Error& e) {
        return report_failure(kLoadErrorTitle, load_error_text(e.what()));
    }
    std::string pdd_text = kPresetPdd;
    if (!options.pdd_file.empty()) {
        const std::optional<std::string> typed = file_text(options.pdd_file);
        if (!typed) {
            return report_failure(kLoadErrorTitle, load_error_text("impossibile aprire \"" +
                                                                   options.pdd_file + "\""));
        }
        pdd_text = *typed;
    }

    const auto checked =
        check_run_choices({true, ticked(loaded, options.group), ticked(loaded, options.max),
                           options.sum, options.start_id, options.op_id, pdd_text});
    if (const auto* refusal = std::get_if<Refusal>(&checked))
        return report_failure(refusal->title, refusal->text);

    try {
        const std::optional<Table> result =
            run_aggregation(loaded, std::get<AggregationParams>(checked), [](const auto& missing) {
                std::cerr << kMissingPddTitle << ": " << missing_pdd_text(missing) << std::endl;
            });
        if (!result)
            return report_failure(kNoDrugIdTitle, kNoDrugIdText);
        write_table_file(options.out, *result, std::string(kResultSheetName));
        std::vector<std::string> columns;
        for (std::size_t c = 0; c < result->column_count(); ++c)
            columns.push_back(result->name_text(c));
        std::cout << nlohmann::ordered_json{{"file", options.out},
                                            {"rows", result->row_count()},
                                            {"columns", columns}}
                         .dump()
                  << '\n';
        return 0;
    } catch (const Error& e) {
        return report_failure(kProcessingErrorTitle, processing_error_text(e.what()));
    }
}

CommandAction setup(CLI::App& command) {
    auto options = std::make_shared<AggregateOptions>();
    add_working_files_argument(command, options->files,
                               "Cartella di lavoro .xlsx (o file .csv/.txt) grezza da aggregare");
    add_csv_options(command, options->csv);
    command
        .add_option("--group", options->group,
                    "Colonne di raggruppamento, separate da virgole, con i nomi normalizzati "
                    "(es. code,dos); contano nell'ordine delle colonne del file")
        ->required();
    command
        .add_option("--max", options->max,
                    "Colonne di cui prendere il massimo, separate da virgole (es. ddn,sex)")
        ->required();
    command.add_option("--sum", options->sum, "Colonna da sommare (es. mg)")->required();
    command
        .add_option("--start-id", options->start_id,
                    "ID Iniziale, come digitato: un intero positivo")
        ->capture_default_str();
    command.add_option("--op-id", options->op_id, "ID Operazione scritto in ogni riga (id_oper)")
        ->capture_default_str();
    command
        .add_option("--pdd-file", options->pdd_file,
                    "File di testo con la mappatura PDD, una riga \"DRUG_ID: VALORE\" per "
                    "farmaco (predefinita: \"DRUG_A: 0.5\" e \"DRUG_B: 1.0\")")
        ->check(file_name());
    command.add_option("--out", options->out, "Cartella di lavoro .xlsx (o file .csv) da scrivere")
        ->required()
        ->check(file_name());
    return [options] { return aggregate(*options); };
}

[[maybe_unused]] const bool registered = register_command(
    {"aggregate",
     "Aggrega le righe di dispensazione per gruppo (massimi, somma, id, id_oper, PDD per "
     "farmaco) e scrive il risultato nelle colonne id, id_oper, code, ddn, sex, drug_id, dos, "
     "mg, pdd; scrive {\"file\", \"rows\", \"columns\"}.",
     setup});

}  // namespace
}  // namespace rwd::aggregate_command
