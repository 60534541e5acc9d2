/*
 * Runs the column statistics over small literal columns and compares each result as a short text:
 * a kind letter, a colon and the value, or "-" for a missing result. aggregate_column reduces a
 * whole column to one cell, while aggregate gives one cell per group of a RowGroups. Because the
 * text carries the kind, a sum that turns from integer to real fails even when its value is right.
 */
#include "common/data/aggregate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "common/data/error.h"
#include "table_literal.h"

namespace rwd {
namespace {

const Cell kNone;
const double kInf = std::numeric_limits<double>::infinity();
const std::int64_t kMaxInt = std::numeric_limits<std::int64_t>::max();
const DateTime kJan5 = *DateTime::from_parts(2024, 1, 5);
const DateTime kMar1 = *DateTime::from_parts(2024, 3, 1);

// `cells` becomes one column through column_of and `expected` is the described result. "i:3" and
// "r:3.0" are different outcomes, so a row fixes both the value and the kind.
struct StatCase {
    const char* what;
    std::vector<Cell> cells;
    Aggregate op;
    std::string expected;
};

// Some rows look redundant but separate two ways of computing. 9007199254740993 is 2^53 + 1, which
// a double cannot hold, so "i:9007199254740994" needs integer addition. Ten times 0.1 added
// naively in doubles gives 0.9999999999999999, so "r:1.0" needs compensation. -kMaxInt - 2 lies
// one below the smallest int64, so that sum has to leave the integers.
TEST(AggregateColumn, FollowsTheStatisticsRules) {
    const std::vector<StatCase> cases = {
        {"integer sum", {1, 2, kNone, 3}, Aggregate::Sum, "i:6"},
        {"sum of nothing", {kNone, kNone}, Aggregate::Sum, "i:0"},
        {"sum of no rows", {}, Aggregate::Sum, "i:0"},
        {"a real makes a real sum", {1, 2.5}, Aggregate::Sum, "r:3.5"},
        {"a whole real too", {1, 2.0}, Aggregate::Sum, "r:3.0"},
        {"booleans add as 0/1",
         {Cell::boolean(true), Cell::boolean(true), 1},
         Aggregate::Sum,
         "i:3"},
        {"exact beyond 2^53",
         {std::int64_t{9007199254740993}, 1},
         Aggregate::Sum,
         "i:9007199254740994"},
        {"overflow goes real", {kMaxInt, 1}, Aggregate::Sum, "r:9.223372036854776e+18"},
        {"negative overflow goes real", {-kMaxInt, -2}, Aggregate::Sum, "r:-9.223372036854776e+18"},
        {"compensated", std::vector<Cell>(10, Cell(0.1)), Aggregate::Sum, "r:1.0"},
        {"inf", {kInf, 1.0}, Aggregate::Sum, "r:inf"},
        {"inf - inf is missing", {kInf, -kInf}, Aggregate::Sum, "-"},
        {"mean is real", {1, 3}, Aggregate::Mean, "r:2.0"},
        {"mean skips missing", {1, kNone, 2}, Aggregate::Mean, "r:1.5"},
        {"mean of nothing", {kNone}, Aggregate::Mean, "-"},
        {"mean inf - inf", {kInf, -kInf}, Aggregate::Mean, "-"},
        {"mean mixed", {1, 0.5, Cell::boolean(true)}, Aggregate::Mean, "r:0.8333333333333334"},
        {"max keeps integer", {2, 1.5, 3, kNone}, Aggregate::Max, "i:3"},
        {"min keeps real", {2, 1.5, 3}, Aggregate::Min, "r:1.5"},
        {"max tie keeps the first", {2.0, 2}, Aggregate::Max, "r:2.0"},
        {"min of booleans", {Cell::boolean(true), Cell::boolean(false)}, Aggregate::Min, "b:False"},
        {"texts by code point", {"b", "B", "a"}, Aggregate::Min, "t:B"},
        {"texts by code point", {"b", "B", "a", "é"}, Aggregate::Max, "t:é"},
        {"latest date", {kMar1, kNone, kJan5}, Aggregate::Max, "d:2024-03-01 00:00:00"},
        {"earliest date", {kMar1, kJan5}, Aggregate::Min, "d:2024-01-05 00:00:00"},
        {"max of nothing", {kNone}, Aggregate::Max, "-"},
        {"min of nothing", {}, Aggregate::Min, "-"},
        {"first skips missing", {kNone, "x", "y"}, Aggregate::First, "t:x"},
        {"first of nothing", {kNone}, Aggregate::First, "-"},
        {"distinct: 2=2.0, True=1, '2' apart",
         {2, 2.0, "2", Cell::boolean(true), 1, kNone},
         Aggregate::DistinctCount,
         "i:3"},
        {"distinct of nothing", {kNone}, Aggregate::DistinctCount, "i:0"},
        {"count skips missing", {kNone, "x", 0}, Aggregate::Count, "i:2"},
        {"size counts every row", {kNone, "x", 0}, Aggregate::Size, "i:3"},
    };
    for (const StatCase& c : cases) {
        EXPECT_EQ(describe(aggregate_column(column_of(c.cells), c.op)), c.expected) << c.what;
    }
}

// Max and Min fail with OrderError when the values have no common order, Sum and Mean with Error
// when a value is not a number.
TEST(AggregateColumn, RefusesWhatCannotBeComputed) {
    EXPECT_THROW(aggregate_column(column_of({1, "a"}), Aggregate::Max), OrderError);
    EXPECT_THROW(aggregate_column(column_of({kJan5, 3}), Aggregate::Min), OrderError);
    try {
        // The third argument is the column name that the message quotes, next to the value that
        // could not be added.
        aggregate_column(column_of({1, "abc"}), Aggregate::Sum, "mg");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "impossibile calcolare la somma della colonna 'mg': il valore 'abc' (testo) "
                     "non è un numero");
    }
    EXPECT_THROW(aggregate_column(column_of({kJan5}), Aggregate::Mean), Error);
}

TEST(Aggregate, PerGroupOverItsRowsOnly) {
    // The first list of RowGroups holds row indices, the second the offsets where each group
    // starts, with the end as its last entry. Offsets 0, 2, 4, 5, 5 give rows 0 and 4 (5 and 2.5),
    // rows 2 and 5 (1 and 7), row 3 (missing) and an empty group.
    const Column values = column_of({5, "x", 1, kNone, 2.5, 7});
    // Row 1 (a text) is in no group; group 2 holds a missing cell, group 3 nothing.
    const RowGroups groups{{0, 4, 2, 5, 3}, {0, 2, 4, 5, 5}};
    const auto per_group = [&](Aggregate op) {
        return describe(aggregate(values, op, groups, "v"));
    };
    using V = std::vector<std::string>;
    // The kind is settled per group: 5 + 2.5 is real, while 1 + 7 stays integer in the same
    // column.
    EXPECT_EQ(per_group(Aggregate::Sum), (V{"r:7.5", "i:8", "i:0", "i:0"}));
    EXPECT_EQ(per_group(Aggregate::Mean), (V{"r:3.75", "r:4.0", "-", "-"}));
    EXPECT_EQ(per_group(Aggregate::Max), (V{"i:5", "i:7", "-", "-"}));
    EXPECT_EQ(per_group(Aggregate::Min), (V{"r:2.5", "i:1", "-", "-"}));
    EXPECT_EQ(per_group(Aggregate::First), (V{"i:5", "i:1", "-", "-"}));
    EXPECT_EQ(per_group(Aggregate::DistinctCount), (V{"i:2", "i:2", "i:0", "i:0"}));
    EXPECT_EQ(per_group(Aggregate::Count), (V{"i:2", "i:2", "i:0", "i:0"}));
    // Size is the one statistic here that tells group 2 from group 3, since it counts the row with
    // the missing cell.
    EXPECT_EQ(per_group(Aggregate::Size), (V{"i:2", "i:2", "i:1", "i:0"}));
}

TEST(Aggregate, OrdersOnlyWithinAGroup) {
    const Column values = column_of({1, "b", 3, "a"});
    // Rows 0 and 2 are numbers and rows 1 and 3 texts, so no group mixes them although the column
    // does.
    EXPECT_EQ(describe(aggregate(values, Aggregate::Max, RowGroups{{0, 2, 1, 3}, {0, 2, 4}})),
              (std::vector<std::string>{"i:3", "t:b"}));
    // Now the first group holds 1 and "b", which cannot be ordered.
    EXPECT_THROW(aggregate(values, Aggregate::Max, RowGroups{{0, 1, 2, 3}, {0, 2, 4}}), OrderError);
}

TEST(Aggregate, DistinctCountKeepsGroupsApart) {
    // The same value in two groups counts once in each.
    const Column values = column_of({"a", "a", "b", "a", 1, 1.0});
    // Group 0 holds "a" and 1, so 2. Group 1 holds "a", "b", "a" and 1.0, so 3. Both "a" and the
    // number one occur in each group, and a set of seen values carried over from group 0 would
    // lower the second count.
    EXPECT_EQ(describe(aggregate(values, Aggregate::DistinctCount,
                                 RowGroups{{0, 4, 1, 2, 3, 5}, {0, 2, 6}})),
              (std::vector<std::string>{"i:2", "i:3"}));
}

}  // namespace
}  // namespace rwd
