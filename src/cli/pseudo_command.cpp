/*
 * Replaces the codes of the working files by pseudonyms and writes the result to --out. The action
 * first refuses an output that would replace an input or the key file, then takes one of two ways:
 * progressive codes from a start number, or pseudonyms computed from a key. Both ways load, check,
 * transform and write, and print the JSON summary only after the write has succeeded.
 */
#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

#include "cli/command.h"
#include "cli/csv_options.h"
#include "cli/failure.h"
#include "cli/save_output.h"
#include "cli/working_files_argument.h"
#include "common/data/same_file.h"
#include "common/data/working_files.h"
#include "prep/key_file.h"
#include "prep/keyed_pseudonymisation.h"
#include "prep/pseudo_texts.h"
#include "prep/pseudonymisation.h"

namespace rwd::pseudo_command {
namespace {

// The defaults describe the progressive run: an empty key selects it, and dictionary matters only
// to the keyed one.
struct PseudoOptions {
    std::vector<std::string> files;
    CsvChoices csv;
    // Kept as text, as typed; check_transform gives back the number or a refusal.
    std::string start = std::string(kDefaultStart);
    std::string key;
    bool dictionary = false;
    std::string out;
};

// Reports a failed read itself and returns an empty optional, so that a caller has only to return
// kExitFailure.
std::optional<Table> load(const std::vector<std::string>& files, const CsvChoices& choices) {
    try {
        return read_working_files(files, choices).table;
    } catch (const std::exception& e) {
        report_failure(kPseudoLoadErrorTitle, pseudo_load_error_text(e.what()));
        return std::nullopt;
    }
}

// The number of codes is the dictionary's row count, so the keyed run passes its dictionary here
// even when --dictionary was not given.
void print_summary(const std::string& out, const Table& df, const Table& dictionary,
                   const std::optional<std::string>& fingerprint) {
    // The ordered type keeps the fields as inserted: file, rows, codes and, for a keyed run,
    // fingerprint last.
    nlohmann::ordered_json summary{
        {"file", out}, {"rows", df.row_count()}, {"codes", dictionary.row_count()}};
    if (fingerprint)
        summary["fingerprint"] = *fingerprint;
    std::cout << summary.dump() << '\n';
}

// The window's steps: load, transform, export.
int sequential(const PseudoOptions& options) {
    std::optional<Table> df = load(options.files, options.csv);
    if (!df)
        return kExitFailure;
    // Holds a refusal or the start number. The refusal must be ruled out first, because std::get
    // below throws when the variant holds the other type.
    const auto checked = check_transform(&*df, options.start);
    if (const auto* refusal = std::get_if<Refusal>(&checked))
        return report_failure(refusal->title, refusal->text);
    // From here on df is the table that gets written, so the check has to come before this step.
    const Table dictionary = pseudonymise(*df, std::get<std::int64_t>(checked));
    try {
        write_pseudonymised(options.out, *df, dictionary);
    } catch (const std::exception& e) {
        return report_failure(kExportErrorTitle, e.what());
    }
    print_summary(options.out, *df, dictionary, std::nullopt);
    return 0;
}

// The key first, so that a wrong key costs no read of a large workbook. Key
// failures and collisions are rwd::Error, reported as "Errore".
int keyed(const PseudoOptions& options) {
    // An optional, so that reset() can destroy the key before the function ends.
    std::optional<KeyFile> key = read_key_file(options.key);
    // A warning only: it goes to the error stream, which keeps the JSON on standard output intact,
    // and the run goes on.
    if (key->readable_by_others)
        std::cerr << kKeyReadableTitle << ": " << kKeyReadableText << '\n';
    std::optional<Table> df = load(options.files, options.csv);
    if (!df)
        return kExitFailure;
    if (const auto refusal = check_code_column(&*df))
        return report_failure(refusal->title, refusal->text);
    const KeyedPseudonyms result = pseudonymise_keyed(*df, key->key);
    // Copied out before the reset, because the summary still prints it once the key is gone.
    const std::string fingerprint = key->fingerprint;
    key.reset();  // wiped as soon as it is no longer needed
    try {
        // A null pointer tells the writer that no dictionary was asked for; result.dictionary
        // itself exists in either case.
        write_keyed_pseudonymised(options.out, *df, result.key_info,
                                  options.dictionary ? &result.dictionary : nullptr, options.key);
    } catch (const std::exception& e) {
        return report_failure(kExportErrorTitle, e.what());
    }
    print_summary(options.out, *df, result.dictionary, fingerprint);
    return 0;
}

CommandAction setup(CLI::App& command) {
    auto options = std::make_shared<PseudoOptions>();
    add_working_files_argument(command, options->files,
                               "Cartella di lavoro .xlsx (o file .csv/.txt) con la colonna code");
    add_csv_options(command, options->csv);
    // The option pointers are kept so that --key can exclude --start and --dictionary can require
    // --key. The default start does not clash with --key, as CLI11 counts only options that were
    // given.
    CLI::Option* start =
        command
            .add_option("--start", options->start,
                        "Numero progressivo iniziale, come digitato: un intero, anche 0 o "
                        "negativo (--start=-2)")
            ->capture_default_str();
    CLI::Option* key =
        command
            .add_option("--key", options->key,
                        "File chiave (rwd keygen): pseudonimi P… con chiave, uguali in ogni file, "
                        "al posto dei codici progressivi; scrive anche il foglio Info_chiave")
            ->excludes(start)
            ->check(file_name());
    command
        .add_flag("--dictionary", options->dictionary,
                  "Con --key: scrive anche il foglio Dizionario_code")
        ->needs(key);
    command
        .add_option("--out", options->out,
                    "Cartella di lavoro .xlsx (o file .csv, i fogli oltre il primo accanto) da "
                    "scrivere con i fogli Dati e Dizionario_code "
                    "(con --key: Dati, Info_chiave e, con --dictionary, Dizionario_code)")
        ->required()
        ->check(file_name());
    return [options] {
        // Before anything is read: a key or workbook written over is lost for good.
        if (const int refused = refuse_output_over_sources(
                options->out, working_file_sources(options->files), kExportErrorTitle))
            return refused;
        // The key path is not passed among the sources checked above, so it needs a comparison of
        // its own, made only when a key was given.
        if (!options->key.empty() && is_same_file(options->out, options->key))
            return report_failure(kExportErrorTitle, kOutputIsKeyText);
        return options->key.empty() ? sequential(*options) : keyed(*options);
    };
}

[[maybe_unused]] const bool registered = register_command(
    {"pseudo",
     "Sostituisce ogni codice della colonna code con un codice progressivo X{n}Y (n da --start, "
     "in ordine di prima apparizione) e scrive i fogli Dati e Dizionario_code "
     "(code_originale, code_trasformato); con --key, con lo pseudonimo P… calcolato dalla "
     "chiave. Scrive {\"file\", \"rows\", \"codes\"} (con --key anche \"fingerprint\").",
     setup});

}  // namespace
}  // namespace rwd::pseudo_command
