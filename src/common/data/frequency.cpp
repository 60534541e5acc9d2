/*
 * Counts or lists a column's values through value_ids, which gives each row the id of its value
 * and each id its first row. Both functions read the cells back through first_row, so a value
 * comes out as it was first written.
 */
#include "common/data/frequency.h"

#include <algorithm>
#include <numeric>

#include "common/data/key_index.h"
#include "common/data/value_ids.h"

namespace rwd {

std::vector<ValueCount> value_counts(const Column& column) {
    const ValueIds ids = value_ids(column);
    std::vector<std::int64_t> count(ids.count(), 0);
    for (const std::uint32_t id : ids.of_row) {
        if (id != KeyIndex::kNone)
            ++count[id];
    }
    std::vector<std::uint32_t> order(ids.count());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    // Ids start in ascending order and a stable sort leaves ties so: counts 2, 5, 2 give the order
    // 1, 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return count[a] > count[b]; });
    std::vector<ValueCount> out;
    out.reserve(order.size());
    for (const std::uint32_t id : order)
        out.push_back({column.cell(ids.first_row[id]), count[id]});
    return out;
}

Column distinct(const Column& column) {
    const ValueIds ids = value_ids(column);
    Column out(column.pool());
    out.reserve(ids.count());
    for (const std::size_t r : ids.first_row)
        out.push_from(column, r);
    return out;
}

}  // namespace rwd
