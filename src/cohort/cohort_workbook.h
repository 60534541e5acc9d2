#pragma once

#include <string>

#include "common/data/table.h"

namespace rwd {

// Lower-cases every text column name, so that CODE, Code and code all serve as
// `code`. A name that is not a text (a number heading) stays as it is. When two
// names become equal, lookups find the first of them.
void lower_case_names(Table& table);

// The first worksheet of the workbook at `path`, names lower-cased.
Table read_cohort_workbook(const std::string& path);

}  // namespace rwd
