#pragma once

#include <cstdint>
#include <vector>

#include "common/data/column.h"

namespace rwd {

struct ValueCount {
    Cell value;  // as first seen (2 and 2.0 count as one value)
    std::int64_t count;
};

// How often each non-missing value occurs: most frequent first, equal counts
// in order of first appearance (so mixed kinds never need an order).
std::vector<ValueCount> value_counts(const Column& column);

// Each non-missing value once, in order of first appearance.
Column distinct(const Column& column);

}  // namespace rwd
