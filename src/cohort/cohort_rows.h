#pragma once

#include <cstddef>
#include <optional>

#include "common/data/aggregate.h"
#include "common/data/table.h"

namespace rwd {

// What every group of cohort figures reads, worked out once: the rows of each
// code (codes ascending, rows in file order; a row without a code belongs to
// none) and the `dos` column read as dates, when the table has one.
struct CohortRows {
    const Table& table;
    std::size_t code;
    RowGroups by_code;
    std::optional<Column> dos_dates;
};

CohortRows cohort_rows(const Table& table, std::size_t code, std::optional<std::size_t> dos);

}  // namespace rwd
