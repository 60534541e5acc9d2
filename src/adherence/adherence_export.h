#pragma once

#include <string>

#include "common/data/table.h"

namespace rwd {

// The workbook the export writes: code, pers, pers_mesi, the three ratios and
// the three weighted ratios, numbers rounded to 3 decimals, missing left empty.
Table adherence_export_table(const Table& result_df);

// Writes the export table of `result_df` (one sheet); an existing file is
// replaced only once the new one is complete.
void write_adherence_export(const std::string& path, const Table& result_df);

}  // namespace rwd
