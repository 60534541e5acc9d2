#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/data/csv/csv_dialect.h"
#include "common/data/table.h"

namespace rwd {

struct WorkingFile {
    Table table;
    // How a CSV or TXT file was read; no value for a workbook.
    std::optional<CsvDialect> csv;
    // The data rows of each file read (several for a set, read_working_files), in order.
    std::vector<std::size_t> file_rows;
};

// Whether the file is read as a CSV or TXT extract, by its extension (any letter case).
bool is_text_extract(const std::string& path);

// The one way a working or input file is read: a .csv or .txt file as a text
// extract (read_csv, with `choices`), anything else as a workbook's first
// sheet (read_workbook), so that every tool gets the same Table either way.
WorkingFile read_working_file(const std::string& path, const CsvChoices& choices = {});

}  // namespace rwd
