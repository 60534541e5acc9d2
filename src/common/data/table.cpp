#include "common/data/table.h"

#include "common/data/error.h"

namespace rwd {

std::optional<std::size_t> Table::find(std::string_view name) const {
    for (std::size_t c = 0; c < names_.size(); ++c) {
        if (cell_text(names_[c]) == name) return c;
    }
    return std::nullopt;
}

std::vector<std::size_t> Table::find_all(std::string_view name) const {
    std::vector<std::size_t> found;
    for (std::size_t c = 0; c < names_.size(); ++c) {
        if (cell_text(names_[c]) == name) found.push_back(c);
    }
    return found;
}

std::size_t Table::index_of(std::string_view name) const {
    if (const auto c = find(name)) return *c;
    throw MissingColumnError("colonna '" + std::string(name) + "' non trovata");
}

Column Table::adopt(Column column) const {
    if (column.pool() == pool_) return column;
    Column own(pool_);
    own.reserve(column.size());
    for (std::size_t r = 0; r < column.size(); ++r) own.push_from(column, r);
    return own;
}

void Table::add_column(Cell name, Column column) {
    insert_column(columns_.size(), std::move(name), std::move(column));
}

void Table::insert_column(std::size_t position, Cell name, Column column) {
    if (!columns_.empty() && column.size() != row_count()) {
        throw Error("la colonna '" + cell_text(name) + "' ha " + std::to_string(column.size()) +
                    " righe invece di " + std::to_string(row_count()));
    }
    const auto at = static_cast<std::ptrdiff_t>(std::min(position, columns_.size()));
    columns_.insert(columns_.begin() + at, adopt(std::move(column)));
    names_.insert(names_.begin() + at, std::move(name));
}

void Table::remove_column(std::size_t c) {
    columns_.erase(columns_.begin() + static_cast<std::ptrdiff_t>(c));
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(c));
}

}  // namespace rwd
