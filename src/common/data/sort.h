#pragma once

#include <cstddef>
#include <vector>

#include "common/data/table.h"

namespace rwd {

struct SortKey {
    std::size_t column;
    bool ascending = true;
};

// Row numbers in sorted order: by the first key, ties by the next, and so on;
// rows equal on every key keep their order (stable). Missing cells come last
// in both directions. Each key column must hold values that all have an order
// among them (numbers, texts or date-times, not a mix): otherwise OrderError.
std::vector<std::size_t> sort_order(const Table& table, const std::vector<SortKey>& keys);

Table sort_rows(const Table& table, const std::vector<SortKey>& keys);

// The column's cells in sorted order, missing cells last.
Column sorted(const Column& column, bool ascending = true);

}  // namespace rwd
