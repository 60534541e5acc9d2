#include "common/data/group_by.h"

#include "common/data/error.h"
#include "common/data/key_index.h"
#include "common/data/value_ids.h"

namespace rwd {
namespace {

void check_column(const Table& table, std::size_t c) {
    if (c >= table.column_count()) {
        throw Error("colonna numero " + std::to_string(c) + " inesistente");
    }
}

}  // namespace

Table group_by(const Table& table, const std::vector<std::size_t>& keys,
               const std::vector<Aggregation>& aggregations) {
    if (keys.empty())
        throw Error("nessuna colonna di raggruppamento");
    for (const std::size_t k : keys)
        check_column(table, k);
    for (const Aggregation& a : aggregations)
        check_column(table, a.column);

    const std::size_t rows = table.row_count();
    std::vector<bool> grouped(rows, true);
    for (const std::size_t k : keys) {
        const Column& col = table.column(k);
        for (std::size_t r = 0; r < rows; ++r) {
            if (col.is_missing(r))
                grouped[r] = false;
        }
    }

    // Sorting the grouped rows by every key puts each group's rows together,
    // groups in key order and rows in table order within a group.
    std::vector<ValueIds> ids;
    ids.reserve(keys.size());
    std::vector<std::size_t> order;
    for (std::size_t r = 0; r < rows; ++r) {
        if (grouped[r])
            order.push_back(r);
    }
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
        const Column& col = table.column(*k);
        ids.push_back(value_ids(col, &grouped));
        const std::vector<std::uint32_t> rank = value_ranks(col, ids.back());
        std::vector<std::uint32_t> bucket(rows, 0);
        for (const std::size_t r : order)
            bucket[r] = rank[ids.back().of_row[r]];
        stable_bucket_sort(order, bucket, rank.size());
    }

    std::vector<std::uint32_t> group_of_row(rows, KeyIndex::kNone);
    std::vector<std::size_t> first_rows;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t r = order[i];
        bool same = i > 0;
        for (std::size_t k = 0; same && k < ids.size(); ++k) {
            same = ids[k].of_row[r] == ids[k].of_row[order[i - 1]];
        }
        if (!same)
            first_rows.push_back(r);
        group_of_row[r] = static_cast<std::uint32_t>(first_rows.size() - 1);
    }

    Table out(table.pool());
    for (const std::size_t k : keys) {
        Column key = out.new_column();
        key.reserve(first_rows.size());
        for (const std::size_t r : first_rows)
            key.push_from(table.column(k), r);
        out.add_column(table.name(k), std::move(key));
    }
    for (const Aggregation& a : aggregations) {
        out.add_column(a.name, aggregate(table.column(a.column), a.op, group_of_row,
                                         first_rows.size(), table.name_text(a.column)));
    }
    return out;
}

}  // namespace rwd
