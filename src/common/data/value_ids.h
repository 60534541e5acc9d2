#pragma once

#include <cstdint>
#include <vector>

#include "common/data/column.h"

namespace rwd {

// A non-missing cell as two words for hashing: cells that are equal (cells_equal)
// give equal words. Whole numbers (booleans as 0/1) go by their integer value,
// other reals by their bits, texts by their id in the column's pool, date-times
// by their microseconds.
struct CellKey {
    enum Family : std::uint64_t { WholeNumber = 1, OtherReal, Text, DateTime };
    std::uint64_t family;
    std::uint64_t value;
};
CellKey cell_key(const Column& column, std::size_t row);

// The distinct non-missing values of a column, numbered in first-seen order.
struct ValueIds {
    std::vector<std::uint32_t> of_row;   // KeyIndex::kNone for a missing or skipped cell
    std::vector<std::size_t> first_row;  // the row where each value first occurs
    std::size_t count() const { return first_row.size(); }
};

// With `rows`, only the rows it marks take part.
ValueIds value_ids(const Column& column, const std::vector<bool>* rows = nullptr);

// How values of kinds that have no order between them rank. Strict: they
// cannot be ranked, OrderError (a sort the user asked for, whose failure is
// shown). ByKind: numbers (booleans as 0/1) first, then date-times, then texts,
// each kind in its own order, so that grouping keys always have an order.
enum class KindOrder { Strict, ByKind };

// Each value's position in ascending order.
std::vector<std::uint32_t> value_ranks(const Column& column, const ValueIds& ids,
                                       KindOrder kinds = KindOrder::Strict);

// Reorders `order` (row numbers) stably by bucket_of_row[row], buckets in
// [0, buckets). `scratch` is a buffer that successive passes share.
void stable_bucket_sort(std::vector<std::size_t>& order,
                        const std::vector<std::uint32_t>& bucket_of_row, std::size_t buckets,
                        std::vector<std::size_t>& scratch);

}  // namespace rwd
