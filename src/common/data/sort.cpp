#include "common/data/sort.h"

#include <numeric>

#include "common/data/error.h"
#include "common/data/key_index.h"
#include "common/data/table_ops.h"
#include "common/data/value_ids.h"

namespace rwd {
namespace {

// One pass of a least-significant-key-first sort: counting sort is stable, so
// sorting by the last key first leaves the rows ordered by all keys.
void sort_by(std::vector<std::size_t>& order, const Column& column, bool ascending) {
    const ValueIds ids = value_ids(column);
    const std::vector<std::uint32_t> rank = value_ranks(column, ids);
    const auto distinct = static_cast<std::uint32_t>(rank.size());
    std::vector<std::uint32_t> bucket(column.size());
    for (std::size_t r = 0; r < column.size(); ++r) {
        const std::uint32_t id = ids.of_row[r];
        if (id == KeyIndex::kNone) {
            bucket[r] = distinct;
        } else {
            bucket[r] = ascending ? rank[id] : distinct - 1 - rank[id];
        }
    }
    stable_bucket_sort(order, bucket, distinct + 1);
}

}  // namespace

std::vector<std::size_t> sort_order(const Table& table, const std::vector<SortKey>& keys) {
    for (const SortKey& key : keys) {
        if (key.column >= table.column_count()) {
            throw Error("colonna di ordinamento numero " + std::to_string(key.column) +
                        " inesistente");
        }
    }
    std::vector<std::size_t> order(table.row_count());
    std::iota(order.begin(), order.end(), std::size_t{0});
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        sort_by(order, table.column(key->column), key->ascending);
    }
    return order;
}

Table sort_rows(const Table& table, const std::vector<SortKey>& keys) {
    return take_rows(table, sort_order(table, keys));
}

Column sorted(const Column& column, bool ascending) {
    std::vector<std::size_t> order(column.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    sort_by(order, column, ascending);
    return take(column, order);
}

}  // namespace rwd
