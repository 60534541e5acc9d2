#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/data/table.h"

namespace rwd {

// Look of one written cell: a solid fill (0xRRGGBB) and/or a bold font.
struct CellStyle {
    std::optional<std::uint32_t> fill_rgb;
    bool bold = false;

    friend auto operator<=>(const CellStyle&, const CellStyle&) = default;
};

// A cell of the written table: `row` counts data rows (0 is the first row
// under the header), `column` counts the table's columns.
struct CellPosition {
    std::size_t row = 0;
    std::size_t column = 0;

    friend auto operator<=>(const CellPosition&, const CellPosition&) = default;
};

// One worksheet to write: a header row with the column names, then one row per
// table row. Styles are sparse; cells not named keep the default look.
struct SheetToWrite {
    std::string name;
    const Table& table;
    std::map<CellPosition, CellStyle> styles = {};
    std::map<std::size_t, CellStyle> header_styles = {};  // by column
};

// Writes the sheets, in order, as an .xlsx workbook at `path`. Names and
// integers, reals, texts (always as strings, never formulas), date-times (as
// dates, with the time of day shown when any cell of the column has one) and
// booleans keep their kind; missing cells and empty texts are left empty.
// Numbers keep 16 significant digits, date-times the millisecond.
//
// The workbook is written next to `path` under a temporary name, synced, read
// back whole and only then renamed over it (a symbolic link is written through;
// a replaced file keeps its permission bits). A failure (no name, folder
// missing, no permission, a read-only or special file, a bad sheet name, a table
// past the worksheet limits, a date before 1900, an infinite number, a full
// disk, ...) throws WorkbookError and leaves any existing file untouched.
void write_workbook(const std::string& path, const std::vector<SheetToWrite>& sheets);

// One sheet, named "Sheet1" unless told otherwise.
void write_workbook(const std::string& path, const Table& table,
                    const std::string& sheet_name = "Sheet1");

}  // namespace rwd
