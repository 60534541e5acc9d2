/*
 * Generates a table of invented dispensings, writes it to a workbook or CSV and prints the file
 * name, patients and rows as JSON. The patient count and the seed are all that the generator is
 * given. Exceptions from generating or writing are not caught here and reach the caller of the
 * action.
 */
#include <cstdint>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/command.h"
#include "common/data/synthetic_dispensings.h"
#include "common/data/table_file.h"

namespace rwd::sample_command {
namespace {

// About 20 dispensings per patient: 50,000 patients fit one worksheet; the
// ten-million-row case (500,000 patients) is written as CSV.
constexpr int kMaxPatients = 500'000;

struct SampleOptions {
    // Only a placeholder: --patients is required and its range starts at 1.
    int patients = 0;
    std::string out;
    // A fixed default, so runs without --seed share one seed instead of drawing a new one.
    std::uint64_t seed = 1;
};

CommandAction setup(CLI::App& command) {
    auto options = std::make_shared<SampleOptions>();
    command
        .add_option("--patients", options->patients,
                    "Numero di pazienti (1-500000); circa 20 dispensazioni ciascuno; oltre 50000 "
                    "le righe superano un foglio: scrivere un file .csv")
        ->required()
        ->check(CLI::Range(1, kMaxPatients));
    command.add_option("--out", options->out, "Cartella di lavoro .xlsx (o file .csv) da scrivere")
        ->required()
        ->check(file_name());
    command
        .add_option("--seed", options->seed,
                    "Seme del generatore: lo stesso seme dà lo stesso file")
        ->check(whole_non_negative())
        ->capture_default_str();
    return [options] {
        const Table table = make_synthetic_dispensings(options->patients, options->seed);
        // Written before the summary, so that the JSON line appears only when the write has not
        // thrown.
        write_table_file(options->out, table);
        // Plain nlohmann::json sorts its keys by name, which here matches the order listed: file,
        // patients, rows.
        std::cout << nlohmann::json{{"file", options->out},
                                    {"patients", options->patients},
                                    {"rows", table.row_count()}}
                         .dump()
                  << '\n';
        return 0;
    };
}

[[maybe_unused]] const bool registered = register_command(
    {"sample",
     "Scrive una cartella di lavoro di dispensazioni inventate (colonne code, ddn, sex, "
     "drug_id, dos, mg, mg_del, pdd, hospital) per prove e dimostrazioni.",
     setup});

}  // namespace
}  // namespace rwd::sample_command
