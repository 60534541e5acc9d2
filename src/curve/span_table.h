#pragma once

#include "common/data/table.h"

namespace rwd {

// Converts the dispensing table's `dos` column to date-times in place. A non-empty
// cell that cannot be read as a date fails with an Error naming its row and value,
// and leaves the table as it was; empty cells stay missing.
void convert_dos_strict(Table& df);

// The span table of a dispensing table whose `dos` is converted: one row per distinct
// non-missing `code`, with the columns code, dminT (first dispensing), dmaxT (last
// dispensing) and diff_days (whole days from dminT to dmaxT, rounded down). A patient
// without any dated dispensing has missing dates. Rows by ascending dminT, missing
// last; patients with the same first date in the order they first appear in `df`.
Table span_table(const Table& df);

}  // namespace rwd
