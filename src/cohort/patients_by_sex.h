#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cohort/cohort_rows.h"
#include "common/data/table.h"

namespace rwd {

// One row per code, codes ascending: `code` and `sex`, the smallest of the
// code's non-missing sexes (so "F" and "M" give "F"), missing when it has none.
// A code whose sexes mix numbers and texts cannot be ordered: OrderError.
Table sesso_minimo(const CohortRows& rows, std::size_t sex);

// Codes of df_sesso_minimo whose sex is exactly the text `sex` (no case folding,
// no trimming).
std::int64_t count_sex(const Table& df_sesso_minimo, std::string_view sex);

}  // namespace rwd
