#pragma once

#include <string>
#include <vector>

#include "common/data/csv/csv_dialect.h"
#include "common/data/table.h"

namespace rwd {

// Lower-cases every text column name, so that CODE, Code and code all serve as
// `code`. A name that is not a text (a number heading) stays as it is. When two
// names become equal, lookups find the first of them.
void lower_case_names(Table& table);

// The working file or files at `paths` (read_working_files), names lower-cased.
Table read_cohort_workbook(const std::vector<std::string>& paths, const CsvChoices& choices = {});

}  // namespace rwd
