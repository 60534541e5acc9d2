#pragma once

#include <cstdint>

#include "cohort/risultati.h"
#include "common/data/table.h"

namespace rwd {

// Every figure of the cohort in `table`, whose column names are already
// lower-cased (read_cohort_workbook). The five groups of figures (patients and
// sex, PDD variability, age at first treatment, dose intensity, yearly cases)
// each run only when all their columns exist; `gciclo` is the cycle length in
// days. Missing columns and unreadable dates are not failures; cells that the
// arithmetic or the ordering cannot handle are (Error, OrderError).
Risultati calcola_risultati(const Table& table, std::int64_t gciclo);

}  // namespace rwd
