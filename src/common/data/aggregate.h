#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/data/column.h"

namespace rwd {

// Statistics over the non-missing cells of a column or of each group of rows.
// Min and Max keep the winning cell as it is (first one on ties), compare as
// compare_cells and throw OrderError when two of the values have no order.
// Sum: integers and booleans add up exactly to an integer (0 over no values);
// any real, or a total beyond 64 bits, makes the sum a real. Mean is a real.
// Sum and Mean refuse texts and date-times with an Error. Mean, Min, Max and
// First of no values are missing, and so is any real result that is not a
// number (inf - inf). First is the first non-missing cell. DistinctCount counts
// distinct values (2 and 2.0 are one value), Count the non-missing cells, Size
// every row, missing or not.
enum class Aggregate { Min, Max, Sum, Mean, DistinctCount, First, Count, Size };

// Rows split into groups: group g holds rows[start[g]] up to, not including,
// rows[start[g + 1]].
struct RowGroups {
    std::vector<std::size_t> rows;
    std::vector<std::size_t> start{0};
    std::size_t count() const { return start.size() - 1; }
};

// One cell per group. `column_name` names the column in error descriptions.
Column aggregate(const Column& values, Aggregate op, const RowGroups& groups,
                 std::string_view column_name = {});

// The statistic over the whole column.
Cell aggregate_column(const Column& values, Aggregate op, std::string_view column_name = {});

}  // namespace rwd
