#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/data/table.h"

namespace rwd {

// What a figure reads when its columns are not in the workbook.
inline constexpr const char* kNonDisponibile = "N/D";

// How many codes have one value of PDDvar (distinct PDDs of a code).
struct PddCount {
    std::int64_t PDDvar;
    std::int64_t count;
    friend bool operator==(const PddCount&, const PddCount&) = default;
};

// The share of the codes, in per cent, that have one value of PDDvar.
struct PddShare {
    std::int64_t PDDvar;
    double percent;
    friend bool operator==(const PddShare&, const PddShare&) = default;
};

// Every figure of one cohort analysis. A figure without a value was not computed: its
// columns are missing, or (a mean) no code had what it needs. It is shown as "N/D".
struct Risultati {
    std::optional<std::int64_t> Nr_tratt;
    std::optional<std::int64_t> Nr_F;
    std::optional<std::int64_t> Nr_M;
    // Mean ages at first treatment in years: of every code, of the "F" codes, of the "M" codes.
    std::optional<double> Age_M;
    std::optional<double> Age_F;
    std::optional<double> Age_M_group;
    std::optional<double> DI;  // mean dose intensity, in per cent
    // By PDDvar ascending.
    std::optional<std::vector<PddCount>> PDD_Variability;
    std::optional<Table> df_sesso_minimo;  // code, sex
    std::optional<Table> df_eta_per_code;  // code, age
    std::optional<Table> df_pdd_var;       // code, PDDvar
    // In the order of PDD_Variability.
    std::optional<std::vector<PddShare>> frequenza_pddvar_percent;
    std::optional<Table> df_casi_annuali;  // anno, Totali, Incidenti, Prevalenti
};

// A count as a whole number, or "N/D".
std::string figure_text(const std::optional<std::int64_t>& count);

// An age as "{age} anni" and a dose intensity as "{percent} %", two decimals, or "N/D".
// A percentage of 10^13 or more (an absurdly small dose) is written with two decimals in
// scientific notation ("6.00e+302 %"), so the text never shows more digits than a double holds.
std::string anni_text(const std::optional<double>& age);
std::string percent_text(const std::optional<double>& percent);

}  // namespace rwd
