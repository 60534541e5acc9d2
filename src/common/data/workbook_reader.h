#pragma once

#include <string>

#include "common/data/table.h"

namespace rwd {

// The first worksheet (workbook order) of an .xlsx file as a Table. The first
// row holding a value gives the column names; every later row is a table row
// (empty rows at the end dropped). Numbers written as integer literals are
// integer cells, other numbers reals, numbers with a date format date-times.
// A file that cannot be read is a WorkbookError naming the problem.
Table read_workbook(const std::string& path);

}  // namespace rwd
