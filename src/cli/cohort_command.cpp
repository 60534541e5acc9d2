/*
 * Registers the `cohort` subcommand, which analyses the population in the given files and prints
 * the figures as one JSON object on standard output. `setup` binds the options to a shared object;
 * the action it returns reads the workbook, computes a Risultati and passes it to one of two
 * writers: the plain one, or, when a minimum cell was given, the one that hides small counts. Both
 * writers print the same keys in the same order, so a change to one needs the same change in the
 * other. Warnings and errors go to standard error, which keeps the JSON parseable.
 */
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
#include "cli/json_table.h"
#include "cli/min_cell_option.h"
#include "cli/working_files_argument.h"
#include "cohort/cohort_analysis.h"
#include "cohort/cohort_workbook.h"
#include "common/data/cycle_length.h"
#include "report/protected_tables.h"

namespace rwd::cohort_command {
namespace {

// Parsing fills these fields through references taken in `setup`, so the object must stay at one
// address until the action has run. An empty `min_cell` selects the plain writer.
struct CohortOptions {
    std::vector<std::string> files;
    CsvChoices csv;
    std::string cycle;
    std::optional<int> min_cell;
};

using Json = nlohmann::ordered_json;

// An absent count prints as the kNonDisponibile marker, so that it can't be mistaken for a count
// of 0.
Json count_json(const std::optional<std::int64_t>& count) {
    return count ? Json(*count) : Json(kNonDisponibile);
}

Json counts_json(const std::optional<std::vector<PddCount>>& counts) {
    if (!counts)
        return kNonDisponibile;
    // Starting from an array rather than a null value makes an empty list print as [].
    Json out = Json::array();
    // Each entry becomes a two-element array with the count at index 1, the place that
    // write_protected overwrites. The order of the input is kept, since that function also finds
    // entries by position.
    for (const PddCount& c : *counts)
        out.push_back({c.PDDvar, c.count});
    return out;
}

// Unlike counts_json, an absent list gives null and not a marker text; write_protected tests
// `is_array()` before it touches an element.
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

Json hidden_or(std::string text, bool hidden) {
    return hidden ? Json(kHiddenFigure) : Json(std::move(text));
}

// The same figures with every count of people under the rule; the tables of one row per
// code are not counts and stay as they are.
void write_protected(std::ostream& out, const Risultati& r, const SmallCells& rule) {
    // These plain values already carry the marker for an absent count; the block below replaces
    // them when all three counts exist.
    Json nr_tratt = count_json(r.Nr_tratt), nr_f = count_json(r.Nr_F), nr_m = count_json(r.Nr_M);
    bool all_hidden = false, f_hidden = false, m_hidden = false;
    if (r.Nr_tratt && r.Nr_F && r.Nr_M) {
        // The three counts are judged together because one can be had from the other two: a total
        // of 20 beside 17 women gives 3 men. `parts[0]` belongs to the women and `parts[1]` to the
        // men, as in the order of the arguments.
        const SexShown sex = sex_shown(*r.Nr_tratt, *r.Nr_F, *r.Nr_M, rule);
        nr_tratt = cell_json(view_of(count_cell(*r.Nr_tratt, rule)));
        nr_f = cell_json(view_of(count_cell(*r.Nr_F, sex.parts[0], rule)));
        nr_m = cell_json(view_of(count_cell(*r.Nr_M, sex.parts[1], rule)));
        // A small total hides the figures of both sexes too. Otherwise a sex loses its age figure
        // as soon as its count is anything but exact.
        all_hidden = sex.total_small;
        f_hidden = all_hidden || sex.parts[0] != CountShown::Exact;
        m_hidden = all_hidden || sex.parts[1] != CountShown::Exact;
    }
    Json pdd = counts_json(r.PDD_Variability);
    Json shares = shares_json(r.frequenza_pddvar_percent);
    if (r.PDD_Variability) {
        std::vector<std::int64_t> counts;
        std::int64_t total = 0;
        for (const PddCount& c : *r.PDD_Variability) {
            counts.push_back(c.count);
            total += c.count;
        }
        // The rule gets the whole line of counts at once and answers with one state per count, in
        // the same order, so index i means the same entry in `counts`, `shown` and `pdd`.
        const std::vector<CountShown> shown = rule.protect_line(counts);
        for (std::size_t i = 0; i < counts.size(); ++i) {
            pdd[i][1] = cell_json(view_of(count_cell(counts[i], shown[i], rule)));
            // A share can give its count back: 5% of a total of 60 is 3. It is therefore hidden
            // with its count, and all paired shares go when the total is small. Shares are paired
            // with counts by position, and the size test covers a shorter list.
            if ((shown[i] != CountShown::Exact || rule.is_small(total)) && shares.is_array() &&
                i < shares.size())
                shares[i][1] = kHiddenFigure;
        }
    }
    // Age_M and DI follow the total, while Age_F and Age_M_group follow the count of one sex. For
    // the yearly cases both branches give an optional table, so an absent one still prints as
    // null.
    JsonOut(out, JsonOut::Layout::Indented)
        .line("Nr_tratt", nr_tratt)
        .line("Nr_F", nr_f)
        .line("Nr_M", nr_m)
        .line("Age_M", hidden_or(anni_text(r.Age_M), all_hidden))
        .line("Age_F", hidden_or(anni_text(r.Age_F), f_hidden))
        .line("Age_M_group", hidden_or(anni_text(r.Age_M_group), m_hidden))
        .line("DI", hidden_or(percent_text(r.DI), all_hidden))
        .line("PDD_Variability", pdd)
        .line("df_sesso_minimo", r.df_sesso_minimo)
        .line("df_eta_per_code", r.df_eta_per_code)
        .line("df_pdd_var", r.df_pdd_var)
        .line("frequenza_pddvar_percent", shares)
        .line("df_casi_annuali", r.df_casi_annuali ? std::optional<Table>(protected_yearly_cases(
                                                         *r.df_casi_annuali, rule))
                                                   : std::nullopt)
        .end();
}

CommandAction setup(CLI::App& command) {
    // `setup` returns before the command line is parsed, so the options can't be locals: the
    // action's copy of the pointer keeps them alive until it runs.
    auto options = std::make_shared<CohortOptions>();
    add_working_files_argument(command, options->files,
                               "Cartella di lavoro .xlsx (o file .csv/.txt) da analizzare");
    add_csv_options(command, options->csv);
    add_cycle_option(command, options->cycle,
                     "Testo del campo \"Giorni Ciclo (Global):\", come digitato; se non è un "
                     "intero positivo resta " +
                         std::to_string(kDefaultCycleDays) + ", come nella dashboard");
    add_min_cell_option(command, options->min_cell);
    return [options] {
        // The analysis takes the cycle length that the dashboard holds: the typed one when
        // the dashboard accepts it, else the one it started with.
        const std::optional<std::int64_t> typed = read_cycle_days(options->cycle);
        if (!typed) {
            // A refused cycle length is only a warning: the run goes on with the default.
            std::cerr << "Giorni Ciclo (Global): Err, si usano " << kDefaultCycleDays
                      << " giorni\n";
        }
        // Declared outside the `try` so that the writers can use it; only reading and computing
        // are reported under the analysis title.
        Risultati risultati;
        try {
            risultati = calcola_risultati(read_cohort_workbook(options->files, options->csv),
                                          typed.value_or(kDefaultCycleDays));
        } catch (const std::exception& e) {
            return report_failure(
                "Errore Analisi",
                std::string("Si è verificato un errore critico durante l'analisi: ") + e.what());
        }
        if (options->min_cell)
            write_protected(std::cout, risultati, SmallCells(*options->min_cell));
        else
            write_risultati(std::cout, risultati);
        return 0;
    };
}

// The initialiser is what matters here: it adds the command to the registry during static
// initialisation, and the variable itself is not read.
[[maybe_unused]] const bool registered = register_command(
    {"cohort",
     "Analisi della popolazione di FILE: pazienti per sesso, età media, intensità di dose (DI), "
     "variabilità della PDD e casi annuali, come oggetto JSON.",
     setup});

}  // namespace
}  // namespace rwd::cohort_command
