#pragma once

#include <cstddef>
#include <vector>

#include "common/data/table.h"
#include "common/data/value_ids.h"

namespace rwd {

struct SortKey {
    std::size_t column;
    bool ascending = true;
};

// Row numbers in sorted order: by the first key, ties by the next, and so on;
// rows equal on every key keep their order (stable). Missing cells come last
// in both directions. Values of kinds without an order between them rank as
// `kinds` says: by default (Strict) a key column mixing numbers, texts and
// date-times throws OrderError; ByKind sorts as grouping orders its keys.
std::vector<std::size_t> sort_order(const Table& table, const std::vector<SortKey>& keys,
                                    KindOrder kinds = KindOrder::Strict);

Table sort_rows(const Table& table, const std::vector<SortKey>& keys,
                KindOrder kinds = KindOrder::Strict);

// The column's cells in sorted order, missing cells last.
Column sorted(const Column& column, bool ascending = true);

}  // namespace rwd
