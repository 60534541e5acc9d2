#include "common/data/group_by.h"

#include "common/data/error.h"
#include "common/data/value_ids.h"

namespace rwd {
namespace {

void check_column(const Table& table, std::size_t c) {
    if (c >= table.column_count()) {
        throw Error("colonna numero " + std::to_string(c) + " inesistente");
    }
}

}  // namespace

RowGroups group_rows(const Table& table, const std::vector<std::size_t>& keys,
                     const std::vector<bool>* only) {
    if (keys.empty())
        throw Error("nessuna colonna di raggruppamento");
    for (const std::size_t k : keys)
        check_column(table, k);

    const std::size_t rows = table.row_count();
    std::vector<bool> grouped = only ? *only : std::vector<bool>(rows, true);
    for (const std::size_t k : keys) {
        const Column& col = table.column(k);
        for (std::size_t r = 0; r < rows; ++r) {
            if (col.is_missing(r))
                grouped[r] = false;
        }
    }

    // Sorting the grouped rows by every key puts each group's rows together,
    // groups in key order and rows in table order within a group.
    std::vector<std::size_t> order;
    for (std::size_t r = 0; r < rows; ++r) {
        if (grouped[r])
            order.push_back(r);
    }
    std::vector<ValueIds> ids;
    ids.reserve(keys.size());
    std::vector<std::uint32_t> bucket(rows, 0);
    std::vector<std::size_t> scratch;
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
        const Column& col = table.column(*k);
        ids.push_back(value_ids(col, &grouped));
        // Keys of any kinds group: a code column typed partly as numbers is common.
        const std::vector<std::uint32_t> rank = value_ranks(col, ids.back(), KindOrder::ByKind);
        for (const std::size_t r : order)
            bucket[r] = rank[ids.back().of_row[r]];
        stable_bucket_sort(order, bucket, rank.size(), scratch);
    }

    RowGroups groups;
    for (std::size_t i = 1; i < order.size(); ++i) {
        for (const ValueIds& key : ids) {
            if (key.of_row[order[i]] != key.of_row[order[i - 1]]) {
                groups.start.push_back(i);
                break;
            }
        }
    }
    if (!order.empty())
        groups.start.push_back(order.size());
    groups.rows = std::move(order);
    return groups;
}

RowGroups filter_groups(const RowGroups& groups, const std::function<bool(std::size_t)>& keep) {
    RowGroups out;
    // Growing to ten million rows step by step would copy them several times over.
    out.rows.reserve(groups.rows.size());
    out.start.reserve(groups.start.size());
    for (std::size_t g = 0; g < groups.count(); ++g) {
        for (std::size_t i = groups.start[g]; i < groups.start[g + 1]; ++i) {
            if (keep(groups.rows[i]))
                out.rows.push_back(groups.rows[i]);
        }
        if (out.rows.size() > out.start.back())
            out.start.push_back(out.rows.size());
    }
    return out;
}

Table group_by(const Table& table, const std::vector<std::size_t>& keys,
               const std::vector<Aggregation>& aggregations) {
    for (const Aggregation& a : aggregations)
        check_column(table, a.column);
    const RowGroups groups = group_rows(table, keys);

    // A key's cell is that of its group's first row.
    Table out(table.pool());
    for (const std::size_t k : keys) {
        out.add_column(table.name(k), aggregate(table.column(k), Aggregate::First, groups));
    }
    for (const Aggregation& a : aggregations) {
        out.add_column(a.name,
                       aggregate(table.column(a.column), a.op, groups, table.name_text(a.column)));
    }
    return out;
}

}  // namespace rwd
