#include "common/data/table_ops.h"

#include <algorithm>
#include <numeric>

#include "common/data/error.h"

namespace rwd {
namespace {

void check_rows(const std::vector<std::size_t>& rows, std::size_t row_count) {
    for (const std::size_t r : rows) {
        if (r >= row_count) {
            throw Error("riga " + std::to_string(r) + " inesistente in una tabella di " +
                        std::to_string(row_count) + " righe");
        }
    }
}

}  // namespace

Table select(const Table& table, const std::vector<std::size_t>& columns) {
    Table out(table.pool());
    for (const std::size_t c : columns) {
        if (c >= table.column_count()) {
            throw Error("colonna numero " + std::to_string(c) + " inesistente");
        }
        out.add_column(table.name(c), table.column(c));
    }
    return out;
}

std::vector<std::size_t> column_indices(const Table& table, const std::vector<std::string>& names) {
    std::vector<std::size_t> indices;
    indices.reserve(names.size());
    for (const std::string& name : names)
        indices.push_back(table.index_of(name));
    return indices;
}

Table select_by_name(const Table& table, const std::vector<std::string>& names) {
    return select(table, column_indices(table, names));
}

Column take(const Column& column, const std::vector<std::size_t>& rows) {
    check_rows(rows, column.size());
    Column out(column.pool());
    out.reserve(rows.size());
    for (const std::size_t r : rows)
        out.push_from(column, r);
    return out;
}

Table take_rows(const Table& table, const std::vector<std::size_t>& rows) {
    Table out(table.pool());
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        out.add_column(table.name(c), take(table.column(c), rows));
    }
    return out;
}

Table head(const Table& table, std::size_t n) {
    std::vector<std::size_t> rows(std::min(n, table.row_count()));
    std::iota(rows.begin(), rows.end(), std::size_t{0});
    return take_rows(table, rows);
}

Table filter(const Table& table, const std::vector<bool>& keep) {
    if (keep.size() != table.row_count()) {
        throw Error("il filtro ha " + std::to_string(keep.size()) + " valori per " +
                    std::to_string(table.row_count()) + " righe");
    }
    return filter(table, [&keep](std::size_t r) { return keep[r]; });
}

Table filter(const Table& table, const std::function<bool(std::size_t)>& keep_row) {
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        if (keep_row(r))
            rows.push_back(r);
    }
    return take_rows(table, rows);
}

}  // namespace rwd
