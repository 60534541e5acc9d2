#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "cohort/cohort_rows.h"
#include "common/data/table.h"

namespace rwd {

// Seconds in a year of 365.25 days.
inline constexpr double kSecondsPerYear = 31557600.0;

// One row per code with a code, a readable `dos` and a readable `ddn` on one row,
// codes ascending: `code` and `age`, the years from its earliest birth date to its
// earliest dispensing (each earliest taken on its own), unrounded and negative
// when born after the first dispensing. No value when no row has all three.
std::optional<Table> eta_per_code(const CohortRows& rows, std::size_t ddn);

// The mean `age` of df_eta_per_code; no value for a table without rows.
std::optional<double> mean_age(const Table& df_eta_per_code);

// The mean `age` of the codes that df_sesso_minimo gives exactly the text `sex`;
// no value when there is none.
std::optional<double> mean_age_of_sex(const Table& df_eta_per_code, const Table& df_sesso_minimo,
                                      std::string_view sex);

}  // namespace rwd
