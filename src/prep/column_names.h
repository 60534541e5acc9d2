#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/data/table.h"

namespace rwd {

// A heading as the aggregator shows it: lower-cased, every character that is not
// a letter, number or "_" turned into "_", runs of "_" made one, "_" trimmed at
// both ends ("Data Nascita" → "data_nascita", "???" → "").
std::string normalize_column_name(std::string_view heading);

// The table with every column name normalised, in place and order. A missing
// heading reads as "Unnamed: N" (N its 0-based position), as previews show it.
// Fails with an Error when a heading is not a text (a number, a date) or when
// two headings normalise to the same name, since columns are then chosen by name.
Table normalize_columns(Table table);

// The column that stands for `name`: the one named exactly so, else the first
// whose name contains it ignoring letter case, else none.
std::optional<std::size_t> find_normalized_column(const Table& table, std::string_view name);

}  // namespace rwd
