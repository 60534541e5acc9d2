/*
 * Checks value counting and the listing of distinct values, both of which skip missing cells.
 */
#include "common/data/frequency.h"

#include <gtest/gtest.h>

#include "table_literal.h"

namespace rwd {
namespace {

const Cell kNone;

std::vector<std::string> counted(const Column& column) {
    std::vector<std::string> out;
    // Joins each value, marked with its kind, to its count, as in i:2=2.
    for (const ValueCount& vc : value_counts(column)) {
        out.push_back(describe(vc.value) + "=" + std::to_string(vc.count));
    }
    return out;
}

TEST(ValueCounts, MostFrequentFirstTiesInOrderOfAppearance) {
    const Column sex = column_of({"M", "F", kNone, "F", 2, "M", 2.0, "x", kNone});
    // Counts 2 (M), 2 (F), 2 (2 and 2.0), 1 (x): ties keep first appearance;
    // mixed kinds need no order.
    EXPECT_EQ(counted(sex), (std::vector<std::string>{"t:M=2", "t:F=2", "i:2=2", "t:x=1"}));
    EXPECT_EQ(counted(column_of({"a", "b", "b"})), (std::vector<std::string>{"t:b=2", "t:a=1"}));
    EXPECT_TRUE(value_counts(column_of({kNone, kNone})).empty());
}

TEST(Distinct, EachValueOnceAtItsFirstAppearance) {
    // Equality is by value across kinds: 3.0 repeats 3, and 1 repeats the boolean seen before it.
    // Texts differ by case.
    const Column c = column_of({3, "a", kNone, 3.0, "A", "a", Cell::boolean(true), 1, 1.5});
    EXPECT_EQ(describe(distinct(c)),
              (std::vector<std::string>{"i:3", "t:a", "t:A", "b:True", "r:1.5"}));
    // The result shares the text pool of its source.
    EXPECT_EQ(distinct(c).pool(), c.pool());
    EXPECT_EQ(distinct(column_of({kNone})).size(), 0u);
}

}  // namespace
}  // namespace rwd
