/*
 * Checks sorting by one or more keys, each a column index and a flag that is true for ascending.
 * sort_order gives the original row numbers in their new order, while sort_rows and sorted give
 * the reordered data. The rules held throughout are that missing cells come last in both
 * directions and equal rows keep their order. Kinds that cannot be compared raise OrderError
 * unless a ranking by kind is asked for.
 */
#include "common/data/sort.h"

#include <gtest/gtest.h>

#include "common/data/error.h"
#include "table_literal.h"

namespace rwd {
namespace {

using Order = std::vector<std::size_t>;
// A default-constructed cell counts as missing.
const Cell kNone;

TEST(Sort, SeveralKeysEachWayMissingLastBothWaysAndStable) {
    const DateTime jan = *DateTime::from_parts(2024, 1, 1);
    const DateTime feb = *DateTime::from_parts(2024, 2, 1);
    const Table t = table_of({"code", "dos"}, {
                                                  {"B", jan},    // 0
                                                  {kNone, feb},  // 1
                                                  {"A", jan},    // 2
                                                  {"A", kNone},  // 3
                                                  {"A", feb},    // 4
                                                  {"B", jan},    // 5
                                                  {kNone, jan},  // 6
                                                  {"A", jan},    // 7
                                              });
    // Code ascending puts the A rows 2, 3, 4 and 7 first. Within them dos descending gives 4
    // (feb), then 2 and 7 (both jan, in row order), then 3, whose date is missing. The B rows 0
    // and 5 tie, and the rows without a code close the list.
    EXPECT_EQ(sort_order(t, {{0, true}, {1, false}}), (Order{4, 2, 7, 3, 0, 5, 1, 6}));
    EXPECT_EQ(sort_order(t, {{0, false}, {1, true}}), (Order{0, 5, 2, 7, 4, 3, 6, 1}));
    EXPECT_EQ(sort_order(t, {}), (Order{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(describe(sort_rows(t, {{1, true}}).column(0)),
              (std::vector<std::string>{"t:B", "t:A", "t:B", "-", "t:A", "-", "t:A", "t:A"}));
}

TEST(Sort, NumbersByValueAcrossKindsEqualValuesKeepTheirOrder) {
    const Table t =
        table_of({"n"}, {{2}, {1.5}, {Cell::boolean(true)}, {2.0}, {-3}, {kNone}, {1e300}});
    // True sorts as 1, between -3 and 1.5. The integer 2 and the real 2.0 are equal, so rows 0 and
    // 3 stay in that order here and in the descending sort below.
    EXPECT_EQ(sort_order(t, {{0, true}}), (Order{4, 2, 1, 0, 3, 6, 5}));
    EXPECT_EQ(sort_order(t, {{0, false}}), (Order{6, 0, 3, 1, 2, 4, 5}));
    // Exact between integers and reals beyond 2^53.
    const Table big = table_of({"n"}, {{std::int64_t{9007199254740993}}, {9007199254740992.0}});
    // The integer is 2^53 + 1, which a double cannot hold. Converted, it would round to the other
    // value, and the tie would leave the order as 0, 1.
    EXPECT_EQ(sort_order(big, {{0, true}}), (Order{1, 0}));
}

TEST(Sort, TextsByCodePointNotByTheOrderTheyWereStored) {
    const Table t = table_of({"s"}, {{"b"}, {"é"}, {"a"}, {"B"}, {""}, {"ab"}});
    // The empty text comes first, then "B" before "a" because capitals have lower code points, and
    // "é" after all the ASCII letters.
    EXPECT_EQ(sort_order(t, {{0, true}}), (Order{4, 3, 2, 5, 0, 1}));
}

TEST(Sort, KindsWithoutAnOrderFail) {
    EXPECT_THROW(sort_order(table_of({"k"}, {{1}, {"a"}}), {{0, true}}), OrderError);
    EXPECT_THROW(
        sort_order(table_of({"k"}, {{*DateTime::from_parts(2024, 1, 1)}, {1}}), {{0, true}}),
        OrderError);
    // Also a second key that the first key alone would settle.
    EXPECT_THROW(sort_order(table_of({"a", "k"}, {{1, 1}, {2, "a"}}), {{0, true}, {1, true}}),
                 OrderError);
    // The table has only column 0, so this key names a column that does not exist.
    EXPECT_THROW(sort_order(table_of({"k"}, {{1}}), {{1, true}}), Error);
}

TEST(Sort, KindsRankedByKindWhenAskedMissingStillLast) {
    const DateTime d = *DateTime::from_parts(2024, 1, 1);
    // 0 "b", 1 7, 2 missing, 3 d, 4 "A", 5 1.5, 6 7.0 (equal to row 1), 7 False
    const Table t =
        table_of({"k"}, {{"b"}, {7}, {kNone}, {d}, {"A"}, {1.5}, {7.0}, {Cell::boolean(false)}});
    // Ascending, numbers come before dates and dates before texts, with False as 0 at the very
    // front. Descending turns the ranking of the kinds round too, yet the missing row 2 stays
    // last.
    EXPECT_EQ(sort_order(t, {{0, true}}, KindOrder::ByKind), (Order{7, 5, 1, 6, 3, 4, 0, 2}));
    EXPECT_EQ(sort_order(t, {{0, false}}, KindOrder::ByKind), (Order{0, 4, 3, 1, 6, 5, 7, 2}));
    EXPECT_THROW(sort_order(t, {{0, true}}), OrderError);
    // A second key orders within the first's ties.
    const Table two = table_of({"a", "k"}, {{1, "x"}, {1, 2}, {0, "y"}});
    // Row 2 has the smallest first key. Rows 0 and 1 tie on 1, and the number 2 goes before the
    // text "x".
    EXPECT_EQ(sort_order(two, {{0, true}, {1, true}}, KindOrder::ByKind), (Order{2, 1, 0}));
}

TEST(Sort, ColumnSortedEachWay) {
    const Column c = column_of({3, kNone, 1, 2.5});
    EXPECT_EQ(describe(sorted(c)), (std::vector<std::string>{"i:1", "r:2.5", "i:3", "-"}));
    EXPECT_EQ(describe(sorted(c, false)), (std::vector<std::string>{"i:3", "r:2.5", "i:1", "-"}));
    EXPECT_EQ(sorted(column_of({})).size(), 0u);
}

}  // namespace
}  // namespace rwd
