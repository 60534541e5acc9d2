#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "cli/command.h"
#include "cli/failure.h"
#include "common/data/workbook_reader.h"
#include "prep/pseudo_texts.h"
#include "prep/pseudonymisation.h"

namespace rwd {
namespace {

struct PseudoOptions {
    std::string file;
    std::string start = std::string(kDefaultStart);
    std::string out;
};

int pseudo(const PseudoOptions& options) {
    // The window's steps: load, transform, export.
    Table df;
    try {
        df = read_workbook(options.file);
    } catch (const std::exception& e) {
        return report_failure(kPseudoLoadErrorTitle, pseudo_load_error_text(e.what()));
    }
    const auto checked = check_transform(&df, options.start);
    if (const auto* refusal = std::get_if<Refusal>(&checked))
        return report_failure(refusal->title, refusal->text);
    const Table dictionary = pseudonymise(df, std::get<std::int64_t>(checked));
    try {
        write_pseudonymised(options.out, df, dictionary);
    } catch (const std::exception& e) {
        return report_failure(kExportErrorTitle, e.what());
    }
    std::cout << nlohmann::ordered_json{{"file", options.out},
                                        {"rows", df.row_count()},
                                        {"codes", dictionary.row_count()}}
                     .dump()
              << '\n';
    return 0;
}

CommandAction setup(CLI::App& command) {
    auto options = std::make_shared<PseudoOptions>();
    command.add_option("FILE", options->file, "Cartella di lavoro .xlsx con la colonna code")
        ->required();
    command
        .add_option("--start", options->start,
                    "Numero progressivo iniziale, come digitato: un intero, anche 0 o negativo "
                    "(--start=-2)")
        ->capture_default_str();
    command
        .add_option("--out", options->out,
                    "Cartella di lavoro .xlsx da scrivere con i fogli Dati e Dizionario_code")
        ->required()
        ->check(file_name());
    return [options] { return pseudo(*options); };
}

[[maybe_unused]] const bool registered = register_command(
    {"pseudo",
     "Sostituisce ogni codice della colonna code con un codice progressivo X{n}Y (n da --start, "
     "in ordine di prima apparizione) e scrive i fogli Dati e Dizionario_code "
     "(code_originale, code_trasformato); scrive {\"file\", \"rows\", \"codes\"}.",
     setup});

}  // namespace
}  // namespace rwd
