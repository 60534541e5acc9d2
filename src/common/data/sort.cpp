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
void sort_by(std::vector<std::size_t>& order, std::vector<std::size_t>& scratch,
             const Column& column, bool ascending, KindOrder kinds) {
    ValueIds ids = value_ids(column);
    const std::vector<std::uint32_t> rank = value_ranks(column, ids, kinds);
    const auto distinct = static_cast<std::uint32_t>(rank.size());
    std::vector<std::uint32_t> bucket = std::move(ids.of_row);
    for (std::uint32_t& b : bucket) {
        if (b == KeyIndex::kNone) {
            b = distinct;
        } else {
            b = ascending ? rank[b] : distinct - 1 - rank[b];
        }
    }
    stable_bucket_sort(order, bucket, distinct + 1, scratch);
}

}  // namespace

std::vector<std::size_t> sort_order(const Table& table, const std::vector<SortKey>& keys,
                                    KindOrder kinds) {
    for (const SortKey& key : keys) {
        if (key.column >= table.column_count()) {
            throw Error("colonna di ordinamento numero " + std::to_string(key.column) +
                        " inesistente");
        }
    }
    std::vector<std::size_t> order(table.row_count());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<std::size_t> scratch;
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        sort_by(order, scratch, table.column(key->column), key->ascending, kinds);
    }
    return order;
}

Table sort_rows(const Table& table, const std::vector<SortKey>& keys, KindOrder kinds) {
    return take_rows(table, sort_order(table, keys, kinds));
}

Column sorted(const Column& column, bool ascending) {
    std::vector<std::size_t> order(column.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<std::size_t> scratch;
    sort_by(order, scratch, column, ascending, KindOrder::Strict);
    return take(column, order);
}

}  // namespace rwd
