#pragma once

#include "common/data/aggregate.h"
#include "common/data/table.h"
#include "common/data/value_ids.h"

namespace rwd {

// The dispensing table's `dos` column, once it holds only date-times and missing cells.
// A table whose `dos` has not been converted (convert_dos_strict) is an Error.
const Column& dispensing_dates(const Table& df);

// The rows of each distinct non-missing code: codes numbered in order of first
// appearance (ids), each group's rows in table order (groups, by the same numbers).
struct CodeGroups {
    ValueIds ids;
    RowGroups groups;
};
CodeGroups group_by_code(const Column& code);

}  // namespace rwd
