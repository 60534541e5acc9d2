#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "cohort/cohort_rows.h"
#include "common/data/table.h"

namespace rwd {

struct DoseColumns {
    std::size_t pdd;
    std::size_t mg_del;
};

// The mean over the codes of mg_rec / mg_stand, in per cent, over the rows with a
// code, a readable `dos`, a `pdd` and an `mg_del`. For each code: PDDs is the `pdd`
// of its earliest dispensing (the first such row of the workbook when several
// share that day), gg_tr the whole days from its earliest to its latest `dos`
// plus `gciclo`, mg_stand = PDDs × gg_tr, mg_rec the sum of its `mg_del`. A code
// whose mg_stand is 0 has no ratio. No value when no code has a ratio.
// A text as a PDDs or as any `mg_del` is an Error, and so is a negative or infinite
// number there, named by its column and workbook row.
std::optional<double> dose_intensity(const CohortRows& rows, const DoseColumns& columns,
                                     std::int64_t gciclo);

}  // namespace rwd
