#pragma once

#include <cstddef>
#include <vector>

#include "cohort/cohort_rows.h"
#include "cohort/risultati.h"
#include "common/data/table.h"

namespace rwd {

// One row per code, codes ascending: `code` and `PDDvar`, the number of distinct
// non-missing `pdd` values among its rows (0 when all are missing).
Table pdd_var(const CohortRows& rows, std::size_t pdd);

// The number of codes per PDDvar value, PDDvar ascending.
std::vector<PddCount> pdd_variability(const Table& df_pdd_var);

// Each count as a share of all codes, in per cent, in the same order.
std::vector<PddShare> pdd_shares(const std::vector<PddCount>& counts);

}  // namespace rwd
