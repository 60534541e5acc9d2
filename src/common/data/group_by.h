#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "common/data/aggregate.h"
#include "common/data/table.h"

namespace rwd {

// One statistic of one value column, under a name chosen by the caller.
struct Aggregation {
    std::size_t column;
    Aggregate op;
    Cell name;
};

// The rows of each distinct combination of the key columns' values (2 and 2.0
// are one value; texts match exactly), groups in ascending key order (by the
// first key, then the next; kinds ranked as KindOrder::ByKind: numbers, then
// date-times, then texts), rows in table order within a group. A row with a
// missing key, or one that `only` (one flag per row) does not mark, belongs to
// no group.
RowGroups group_rows(const Table& table, const std::vector<std::size_t>& keys,
                     const std::vector<bool>* only = nullptr);

// The groups with only the rows for which keep(row) holds, in their order; groups
// left without rows are dropped. Narrowing one grouping of a big table is far
// cheaper than grouping each filtered copy of it.
RowGroups filter_groups(const RowGroups& groups, const std::function<bool(std::size_t)>& keep);

// One row per distinct combination of the key columns' values (2 and 2.0 are
// one value; texts match exactly), in the ascending key order of group_rows.
// A row with a missing key belongs to no group. Result: the key columns (each
// group's first row's cells, under their names), then one column per
// aggregation, in the order given; a minimum or maximum over values without an
// order between them throws OrderError (see aggregate).
Table group_by(const Table& table, const std::vector<std::size_t>& keys,
               const std::vector<Aggregation>& aggregations);

}  // namespace rwd
