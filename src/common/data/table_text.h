#pragma once

#include <optional>
#include <string>

#include "common/data/table.h"

namespace rwd {

struct TableTextOptions {
    // When set, date-time cells are written with this pattern (DateTime::format),
    // and the missing cells of a column whose other cells are all date-times as
    // the empty text instead of "nan".
    std::optional<std::string> date_format;
};

// A plain fixed-width rendering for previews: a header line with the column
// names (a missing name as "Unnamed: {position}"), then one line per row; no row
// numbers. Every column is right-aligned to its widest entry, counted in code
// points, with two blanks between columns; lines end in "\n" except the last.
// Cells read as cell_text, with line breaks and tabs written as \n, \r and \t
// so that a row stays on one line. No columns: the empty text.
std::string table_text(const Table& table, const TableTextOptions& options = {});

}  // namespace rwd
