#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/cell.h"
#include "common/data/column.h"

namespace rwd {

// A worksheet held in memory: named columns over rows. Column names are cells
// (a heading can be a number); lookups compare their cell text exactly.
class Table {
public:
    Table() : pool_(std::make_shared<StringPool>()) {}
    explicit Table(std::shared_ptr<StringPool> pool) : pool_(std::move(pool)) {}

    std::size_t row_count() const { return columns_.empty() ? 0 : columns_.front().size(); }
    std::size_t column_count() const { return columns_.size(); }
    // No rows or no columns.
    bool empty() const { return row_count() == 0; }

    const Cell& name(std::size_t c) const { return names_[c]; }
    std::string name_text(std::size_t c) const { return cell_text(names_[c]); }
    const std::vector<Cell>& names() const { return names_; }

    // First column whose name reads as `name`.
    std::optional<std::size_t> find(std::string_view name) const;
    // Every column whose name reads as `name`, in column order.
    std::vector<std::size_t> find_all(std::string_view name) const;
    // As find, but a missing column is a MissingColumnError.
    std::size_t index_of(std::string_view name) const;

    const Column& column(std::size_t c) const { return columns_[c]; }
    Column& column(std::size_t c) { return columns_[c]; }
    const Column& column(std::string_view name) const { return columns_[index_of(name)]; }
    Column& column(std::string_view name) { return columns_[index_of(name)]; }

    CellView view(std::size_t r, std::size_t c) const { return columns_[c].view(r); }
    Cell cell(std::size_t r, std::size_t c) const { return columns_[c].cell(r); }

    // An empty column sharing this table's texts.
    Column new_column() const { return Column(pool_); }

    // Adds a column at the end (or at `position`). Its length must match the
    // other columns; texts from another pool are taken over.
    void add_column(Cell name, Column column);
    void insert_column(std::size_t position, Cell name, Column column);
    void rename_column(std::size_t c, Cell name) { names_[c] = std::move(name); }
    void remove_column(std::size_t c);

    const std::shared_ptr<StringPool>& pool() const { return pool_; }

private:
    Column adopt(Column column) const;

    std::shared_ptr<StringPool> pool_;
    std::vector<Cell> names_;
    std::vector<Column> columns_;
};

}  // namespace rwd
