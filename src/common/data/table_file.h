#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/data/table.h"
#include "common/data/workbook_writer.h"

namespace rwd {

// Whether a chosen file name asks for CSV: its extension is ".csv", in any case.
bool is_csv_name(const std::string& path);

// Every save of a table: CSV (`write_csv`, the further sheets in files beside it) when the
// chosen name asks for it, otherwise an .xlsx workbook (`write_workbook`, which refuses a sheet
// past its rows and suggests a .csv name). Failures throw WorkbookError; nothing existing is
// touched by a failed save.
void write_table_file(const std::string& path, const std::vector<SheetToWrite>& sheets);

// One sheet, named "Sheet1" unless told otherwise.
void write_table_file(const std::string& path, const Table& table,
                      const std::string& sheet_name = "Sheet1");

// Why saving to `output` is refused because it would replace one of `sources` (empty ones
// skipped): the output itself, or, for a CSV name, a file beside it that a save of several
// sheets writes ("NAME_*.EXT"); nothing when the save replaces none of them.
std::optional<std::string> output_over_source_refusal(const std::string& output,
                                                      const std::vector<std::string>& sources);

}  // namespace rwd
