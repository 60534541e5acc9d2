#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/data/workbook_writer.h"
#include "common/data/xlsx/shared_string_table.h"
#include "common/data/xlsx/style_sheet.h"

namespace rwd::xlsx {

// Marks, among the shared-string indexes, a text that is written as an empty cell.
inline constexpr std::uint32_t kEmptyText = SharedStringTable::kUnseen - 1;

// A data cell written with a format of its own.
struct StyledCell {
    std::size_t row = 0;  // data row, 0 under the heading
    std::size_t column = 0;
    std::uint32_t format = 0;
};

// What writing one sheet needs beyond its table, worked out in one pass over
// its cells that also checks each of them: nothing is written before every
// cell is known to fit a workbook.
struct SheetPlan {
    const SheetToWrite* sheet = nullptr;
    std::vector<std::string> letters;          // of each column
    std::vector<DateFormat> date_formats;      // of each column
    std::vector<std::uint32_t> date_format;    // format of a plain date cell, by column
    std::vector<std::uint32_t> header_format;  // by column
    // The shared-string index of each text, by column and pool id.
    std::vector<const std::vector<std::uint32_t>*> strings;
    std::vector<StyledCell> styled;  // in row order
    std::size_t last_row = 0;        // sheet row of the last row written, 1-based; 0 for none
    bool large = false;              // the part may pass 4 GiB
};

// Checks every cell of `sheet` (throwing WorkbookError naming the first that
// a workbook cannot hold), gives its texts their shared-string indexes and its
// looks their formats.
SheetPlan plan_sheet(const SheetToWrite& sheet, SharedStringTable& strings, StyleSheet& styles);

}  // namespace rwd::xlsx
