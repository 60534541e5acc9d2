#pragma once

#include "common/data/table.h"

namespace rwd {

// The dispensing table's `dos` column, once it holds only date-times and missing cells.
// A table whose `dos` has not been converted (convert_dos_strict) is an Error.
const Column& dispensing_dates(const Table& df);

}  // namespace rwd
