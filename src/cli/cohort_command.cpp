#include <cstdint>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/csv_options.h"
#include "cli/cycle_option.h"
#include "cli/failure.h"
#include "cli/json_out.h"
#include "cli/working_files_argument.h"
#include "cohort/cohort_analysis.h"
#include "cohort/cohort_workbook.h"
#include "common/data/cycle_length.h"

namespace rwd::cohort_command {
namespace {

struct CohortOptions {
    std::vector<std::string> files;
    CsvChoices csv;
    std::string cycle;
};

using Json = nlohmann::ordered_json;

Json count_json(const std::optional<std::int64_t>& count) {
    return count ? Json(*count) : Json(kNonDisponibile);
}

Json counts_json(const std::optional<std::vector<PddCount>>& counts) {
    if (!counts)
        return kNonDisponibile;
    Json out = Json::array();
    for (const PddCount& c : *counts)
        out.push_back({c.PDDvar, c.count});
    return out;
}

Json shares_json(const std::optional<std::vector<PddShare>>& shares) {
    if (!shares)
        return nullptr;
    Json out = Json::array();
    for (const PddShare& s : *shares)
        out.push_back({s.PDDvar, s.percent});
    return out;
}

// Each figure on a line of its own; a table keeps one row a line, as `rwd preview --json`
// writes it.
void write_risultati(std::ostream& out, const Risultati& r) {
    JsonOut(out, JsonOut::Layout::Indented)
        .line("Nr_tratt", count_json(r.Nr_tratt))
        .line("Nr_F", count_json(r.Nr_F))
        .line("Nr_M", count_json(r.Nr_M))
        .line("Age_M", anni_text(r.Age_M))
        .line("Age_F", anni_text(r.Age_F))
        .line("Age_M_group", anni_text(r.Age_M_group))
        .line("DI", percent_text(r.DI))
        .line("PDD_Variability", counts_json(r.PDD_Variability))
        .line("df_sesso_minimo", r.df_sesso_minimo)
        .line("df_eta_per_code", r.df_eta_per_code)
        .line("df_pdd_var", r.df_pdd_var)
        .line("frequenza_pddvar_percent", shares_json(r.frequenza_pddvar_percent))
        .line("df_casi_annuali", r.df_casi_annuali)
        .end();
}

CommandAction setup(CLI::App& command) {
    auto options = std::make_shared<CohortOptions>();
    add_working_files_argument(command, options->files,
                               "Cartella di lavoro .xlsx (o file .csv/.txt) da analizzare");
    add_csv_options(command, options->csv);
    add_cycle_option(command, options->cycle,
                     "Testo del campo \"Giorni Ciclo (Global):\", come digitato; se non è un "
                     "intero positivo resta " +
                         std::to_string(kDefaultCycleDays) + ", come nella dashboard");
    return [options] {
        // The analysis takes the cycle length that the dashboard holds: the typed one when
        // the dashboard accepts it, else the one it started with.
        const std::optional<std::int64_t> typed = read_cycle_days(options->cycle);
        if (!typed) {
            std::cerr << "Giorni Ciclo (Global): Err, si usano " << kDefaultCycleDays
                      << " giorni\n";
        }
        Risultati risultati;
        try {
            risultati = calcola_risultati(read_cohort_workbook(options->files, options->csv),
                                          typed.value_or(kDefaultCycleDays));
        } catch (const std::exception& e) {
            return report_failure(
                "Errore Analisi",
                std::string("Si è verificato un errore critico durante l'analisi: ") + e.what());
        }
        write_risultati(std::cout, risultati);
        return 0;
    };
}

[[maybe_unused]] const bool registered = register_command(
    {"cohort",
     "Analisi della popolazione di FILE: pazienti per sesso, età media, intensità di dose (DI), "
     "variabilità della PDD e casi annuali, come oggetto JSON.",
     setup});

}  // namespace
}  // namespace rwd::cohort_command
