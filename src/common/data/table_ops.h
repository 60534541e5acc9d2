#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "common/data/table.h"

namespace rwd {

// Results share the source table's texts (its pool), so none of these copies a
// text. A copy of a whole Table is its copy constructor: cheap for the same reason.

// The columns at these positions, in this order (a position may repeat).
Table select(const Table& table, const std::vector<std::size_t>& columns);
// The first column of each name; MissingColumnError names the first absent one.
Table select_by_name(const Table& table, const std::vector<std::string>& names);
std::vector<std::size_t> column_indices(const Table& table, const std::vector<std::string>& names);

// The rows at these positions, in this order (a position may repeat).
Table take_rows(const Table& table, const std::vector<std::size_t>& rows);
Column take(const Column& column, const std::vector<std::size_t>& rows);
// The first n rows, or all of them when there are fewer.
Table head(const Table& table, std::size_t n);

// The rows whose flag is set; the mask has one flag per row.
Table filter(const Table& table, const std::vector<bool>& keep);
// The rows for which keep_row(row number) holds, in order.
Table filter(const Table& table, const std::function<bool(std::size_t)>& keep_row);

}  // namespace rwd
