#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/data/datetime.h"
#include "common/data/table.h"
#include "common/data/value_ids.h"

namespace rwd {

// Converts the dispensing table's `dos` column to date-times in place. A non-empty
// cell that cannot be read as a date fails with an Error naming its row and value,
// and leaves the table as it was; empty cells stay missing.
void convert_dos_strict(Table& df);

// A patient's first and last dated dispensing; both missing when none is dated.
struct PatientSpan {
    std::optional<DateTime> first;
    std::optional<DateTime> last;
};

// The patients of a dispensing table whose `dos` is converted: its distinct non-missing
// codes, numbered in order of first appearance, with their spans and the order of the
// span table. Made once, it serves both the span table and the chart of the same table.
struct SpanOrder {
    ValueIds ids;                      // of the table's `code`
    std::vector<PatientSpan> spans;    // by code number
    std::vector<std::uint32_t> order;  // the code numbers by ascending first date, undated last
};
SpanOrder span_order(const Table& df);

// The span table of a dispensing table whose `dos` is converted: one row per distinct
// non-missing `code`, with the columns code, dminT (first dispensing), dmaxT (last
// dispensing) and diff_days (whole days from dminT to dmaxT, rounded down). A patient
// without any dated dispensing has missing dates. Rows by ascending dminT, missing
// last; patients with the same first date in the order they first appear in `df`.
Table span_table(const Table& df);
// The same from the table's span order.
Table span_table(const Table& df, const SpanOrder& patients);

}  // namespace rwd
