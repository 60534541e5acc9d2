#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/command.h"
#include "cli/failure.h"
#include "cli/json_table.h"
#include "cohort/cohort_analysis.h"
#include "cohort/cohort_workbook.h"
#include "suite/dashboard.h"

namespace rwd::cohort_command {
namespace {

struct CohortOptions {
    std::string file;
    std::string cycle = "28";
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

// A table keeps one row a line, as `rwd preview --json` writes it.
std::string table_text_json(const std::optional<Table>& table) {
    if (!table)
        return "null";
    return table_json_text(*table);
}

std::string dump(const Json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void write_risultati(std::ostream& out, const Risultati& r) {
    const std::pair<const char*, std::string> keys[] = {
        {"Nr_tratt", dump(count_json(r.Nr_tratt))},
        {"Nr_F", dump(count_json(r.Nr_F))},
        {"Nr_M", dump(count_json(r.Nr_M))},
        {"Age_M", dump(anni_text(r.Age_M))},
        {"Age_F", dump(anni_text(r.Age_F))},
        {"Age_M_group", dump(anni_text(r.Age_M_group))},
        {"DI", dump(percent_text(r.DI))},
        {"PDD_Variability", dump(counts_json(r.PDD_Variability))},
        {"df_sesso_minimo", table_text_json(r.df_sesso_minimo)},
        {"df_eta_per_code", table_text_json(r.df_eta_per_code)},
        {"df_pdd_var", table_text_json(r.df_pdd_var)},
        {"frequenza_pddvar_percent", dump(shares_json(r.frequenza_pddvar_percent))},
        {"df_casi_annuali", table_text_json(r.df_casi_annuali)},
    };
    out << '{';
    const char* separator = "\n";
    for (const auto& [key, value] : keys) {
        out << separator << "  " << dump(key) << ": " << value;
        separator = ",\n";
    }
    out << "\n}\n";
}

CommandAction setup(CLI::App& command) {
    auto options = std::make_shared<CohortOptions>();
    command.add_option("FILE", options->file, "Cartella di lavoro .xlsx da analizzare")->required();
    command
        .add_option("--cycle", options->cycle,
                    "Testo del campo \"Giorni Ciclo (Global):\", come digitato; se non è un "
                    "intero positivo resta 28, come nella dashboard")
        ->capture_default_str();
    return [options] {
        // The analysis takes the cycle length that the dashboard holds.
        SuiteState state;
        Dashboard dashboard(state, [](const std::string&) {});
        dashboard.update_global_gciclo(options->cycle);
        if (dashboard.lbl_gciclo_status.text == "Err") {
            std::cerr << "Giorni Ciclo (Global): Err, si usano " << state.GLOBAL_GCICLO
                      << " giorni\n";
        }
        Risultati risultati;
        try {
            risultati = calcola_risultati(read_cohort_workbook(options->file), state.GLOBAL_GCICLO);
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
