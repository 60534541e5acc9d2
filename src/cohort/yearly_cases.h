#pragma once

#include <cstddef>
#include <optional>

#include "cohort/cohort_rows.h"
#include "common/data/table.h"

namespace rwd {

// One row per calendar year with at least one dispensing (rows with a code and a
// readable `dos`), years ascending: `anno`; `Totali`, the distinct codes dispensed
// that year; `Incidenti`, the codes whose earliest dispensing falls in it;
// `Prevalenti` = Totali − Incidenti. No value when no row is usable.
std::optional<Table> casi_annuali(const CohortRows& rows);

}  // namespace rwd
