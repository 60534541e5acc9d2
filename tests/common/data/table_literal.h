#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/data/table.h"

namespace rwd {

// Test tables written as literals: names, then rows of cells.
inline Table table_of(const std::vector<Cell>& names, const std::vector<std::vector<Cell>>& rows) {
    Table table;
    for (std::size_t c = 0; c < names.size(); ++c) {
        Column column = table.new_column();
        for (const auto& row : rows)
            column.push(row.at(c));
        table.add_column(names[c], std::move(column));
    }
    return table;
}

inline Column column_of(const std::vector<Cell>& cells) {
    Column column(std::make_shared<StringPool>());
    for (const Cell& cell : cells)
        column.push(cell);
    return column;
}

// A cell with its kind, so that 2 and 2.0 differ in checks: "i:2", "r:2.0",
// "t:x", "d:2024-01-05 00:00:00", "b:True", "-" for missing.
inline std::string describe(const Cell& cell) {
    static constexpr const char* kPrefix[] = {"-", "i:", "r:", "t:", "d:", "b:"};
    const std::string prefix = kPrefix[static_cast<int>(cell.kind())];
    return cell.is_missing() ? prefix : prefix + cell_text(cell);
}

inline std::vector<std::string> describe(const Column& column) {
    std::vector<std::string> out;
    for (std::size_t r = 0; r < column.size(); ++r)
        out.push_back(describe(column.cell(r)));
    return out;
}

// Column names, then each row, described.
inline std::vector<std::vector<std::string>> describe(const Table& table) {
    std::vector<std::vector<std::string>> out(1);
    for (std::size_t c = 0; c < table.column_count(); ++c)
        out[0].push_back(table.name_text(c));
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        out.emplace_back();
        for (std::size_t c = 0; c < table.column_count(); ++c) {
            out.back().push_back(describe(table.cell(r, c)));
        }
    }
    return out;
}

}  // namespace rwd
