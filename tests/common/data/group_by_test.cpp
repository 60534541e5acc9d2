/*
 * Checks grouping of table rows by one or more key columns. group_rows gives the row numbers of
 * each group, filter_groups thins them out, and group_by builds a table with the keys and one
 * column per aggregate. Rows with a missing key belong to no group, and groups come out sorted by
 * key rather than by appearance. Kinds may be mixed in a key, but Min and Max need values that can
 * be ordered within a group.
 */
#include "common/data/group_by.h"

#include <gtest/gtest.h>

#include "common/data/error.h"
#include "table_literal.h"

namespace rwd {
namespace {

using Rows = std::vector<std::vector<std::string>>;
// The missing value, used both as a key and as a value to aggregate.
const Cell kNone;

TEST(GroupBy, SeveralKeysInKeyOrderRowsWithAMissingKeyLeftOut) {
    const Table t = table_of({"code", "dos", "mg"}, {
                                                        {"B", 1, 10},
                                                        {"A", 2, 5},
                                                        {"A", 1, kNone},
                                                        {kNone, 1, 7},
                                                        {"A", 2, 1.5},
                                                        {"B", kNone, 3},
                                                        {"A", 2, 4},
                                                    });
    // Each aggregate names its source column, the operation and the new column. Group A/2 holds 5,
    // 1.5 and 4: sum 10.5, mean 3.5, three distinct values. Group A/1 has one row whose value is
    // missing: Size still counts it, Sum and DistinctCount give 0, and Max, Mean and First are
    // missing. A sum of integers stays an integer, while the mean of 10 alone is the real 10.0.
    const Table g = group_by(t, {0, 1},
                             {{2, Aggregate::Sum, "mg_sum"},
                              {2, Aggregate::Max, "mg_max"},
                              {2, Aggregate::Mean, "mg_mean"},
                              {2, Aggregate::First, "mg_first"},
                              {2, Aggregate::DistinctCount, "n_mg"},
                              {2, Aggregate::Size, "rows"}});
    EXPECT_EQ(describe(g),
              (Rows{{"code", "dos", "mg_sum", "mg_max", "mg_mean", "mg_first", "n_mg", "rows"},
                    {"t:A", "i:1", "i:0", "-", "-", "-", "i:0", "i:1"},
                    {"t:A", "i:2", "r:10.5", "i:5", "r:3.5", "i:5", "i:3", "i:3"},
                    {"t:B", "i:1", "i:10", "i:10", "r:10.0", "i:10", "i:1", "i:1"}}));
    // The result uses the same text pool as its source table.
    EXPECT_EQ(g.pool(), t.pool());
}

TEST(GroupBy, KeysCompareByValueAndKeepTheFirstCellSeen) {
    // 2.0 and the later 2 form one group with sum 2 + 4 = 6, shown as the real because it came
    // first. The boolean sorts as 1, ahead of 1.5.
    const Table t =
        table_of({"k", "v"}, {{10, 1}, {2.0, 2}, {1.5, 3}, {2, 4}, {Cell::boolean(true), 5}});
    EXPECT_EQ(
        describe(group_by(t, {0}, {{1, Aggregate::Sum, "s"}})),
        (Rows{{"k", "s"}, {"b:True", "i:5"}, {"r:1.5", "i:3"}, {"r:2.0", "i:6"}, {"i:10", "i:1"}}));
}

TEST(GroupBy, TextKeysByCodePointNotByInsertionOrder) {
    // Capitals come before small letters, and a text comes before its own extensions, so "b"
    // precedes "b ". The trailing blank keeps those two apart, and an empty text is a key of its
    // own, unlike a missing cell.
    const Table t = table_of({"k"}, {{"b"}, {"a"}, {"B"}, {"b "}, {"b"}, {""}});
    EXPECT_EQ(describe(group_by(t, {0}, {{0, Aggregate::Size, "n"}})), (Rows{{"k", "n"},
                                                                             {"t:", "i:1"},
                                                                             {"t:B", "i:1"},
                                                                             {"t:a", "i:1"},
                                                                             {"t:b", "i:2"},
                                                                             {"t:b ", "i:1"}}));
}

TEST(GroupBy, DateKeysInTimeOrder) {
    const DateTime d1 = *DateTime::from_parts(2024, 3, 1);
    const DateTime d2 = *DateTime::from_parts(2023, 12, 31, 23, 59);
    // The earlier date appears second in the table, so keeping the order of appearance would fail.
    const Table t = table_of({"dos", "v"}, {{d1, 1}, {d2, 2}, {d1, 3}});
    EXPECT_EQ(
        describe(group_by(t, {0}, {{1, Aggregate::Count, "n"}})),
        (Rows{{"dos", "n"}, {"d:2023-12-31 23:59:00", "i:1"}, {"d:2024-03-01 00:00:00", "i:2"}}));
}

TEST(GroupBy, MixedKindsInAKeyGroupNumbersThenDateTimesThenTexts) {
    const DateTime d1 = *DateTime::from_parts(2024, 3, 1);
    const DateTime d2 = *DateTime::from_parts(1900, 1, 1);
    // The number 10 and the text "10" must stay apart, while true and 1 are equal and share a
    // group. Their "j" values differ, x against z, so the two separate again once "j" is the first
    // key. The last row has no "k" and is not counted.
    const Table mixed = table_of({"k", "j"}, {{"b", "x"},
                                              {10, "x"},
                                              {d1, "x"},
                                              {"10", "x"},
                                              {2.5, "y"},
                                              {Cell::boolean(true), "x"},
                                              {d2, "x"},
                                              {"B", "x"},
                                              {1, "z"},
                                              {kNone, "x"}});
    const Rows by_kind{{"k", "n"},
                       {"b:True", "i:2"},
                       {"r:2.5", "i:1"},
                       {"i:10", "i:1"},
                       {"d:1900-01-01 00:00:00", "i:1"},
                       {"d:2024-03-01 00:00:00", "i:1"},
                       {"t:10", "i:1"},
                       {"t:B", "i:1"},
                       {"t:b", "i:1"}};
    EXPECT_EQ(describe(group_by(mixed, {0}, {{1, Aggregate::Size, "n"}})), by_kind);
    // As a second key, within each value of the first.
    EXPECT_EQ(describe(group_by(mixed, {1, 0}, {{1, Aggregate::Size, "n"}})),
              (Rows{{"j", "k", "n"},
                    {"t:x", "b:True", "i:1"},
                    {"t:x", "i:10", "i:1"},
                    {"t:x", "d:1900-01-01 00:00:00", "i:1"},
                    {"t:x", "d:2024-03-01 00:00:00", "i:1"},
                    {"t:x", "t:10", "i:1"},
                    {"t:x", "t:B", "i:1"},
                    {"t:x", "t:b", "i:1"},
                    {"t:y", "r:2.5", "i:1"},
                    {"t:z", "i:1", "i:1"}}));
}

TEST(GroupRows, OnlyTheMarkedRowsInKeyOrderAndTableOrder) {
    const Table t = table_of({"k"}, {{"b"}, {1}, {"a"}, {"b"}, {"a"}, {kNone}, {"a"}});
    // The number sits in a row left out, so the texts alone are ordered.
    const std::vector<bool> only = {true, false, true, true, false, true, true};
    const RowGroups groups = group_rows(t, {0}, &only);
    // rows lists the row numbers of all groups end to end, and start says where each group begins,
    // with one final entry for the end. Group g runs from start[g] up to but not including start[g
    // + 1]: here "a" has rows 2 and 6, "b" has rows 0 and 3.
    EXPECT_EQ(groups.rows, (std::vector<std::size_t>{2, 6, 0, 3}));
    EXPECT_EQ(groups.start, (std::vector<std::size_t>{0, 2, 4}));
    // With every row, the number comes before the texts.
    const RowGroups all = group_rows(t, {0});
    EXPECT_EQ(all.rows, (std::vector<std::size_t>{1, 2, 4, 6, 0, 3}));
    EXPECT_EQ(all.start, (std::vector<std::size_t>{0, 1, 4, 6}));
}

TEST(FilterGroups, KeepsGroupAndRowOrderAndDropsGroupsLeftEmpty) {
    const Table t = table_of({"k"}, {{"b"}, {1}, {"a"}, {"b"}, {"a"}, {"a"}});
    const RowGroups all = group_rows(t, {0});
    // Groups 1 | a: 2 4 5 | b: 0 3; keeping the even rows empties the group of 1.
    const RowGroups even = filter_groups(all, [](std::size_t r) { return r % 2 == 0; });
    EXPECT_EQ(even.rows, (std::vector<std::size_t>{2, 4, 0}));
    // The starts are rebuilt without the emptied group, so "a" now has index 0 instead of 1, and
    // group numbers from before the filter no longer apply.
    EXPECT_EQ(even.start, (std::vector<std::size_t>{0, 2, 3}));
    EXPECT_EQ(filter_groups(all, [](std::size_t) { return false; }).count(), 0u);
}

TEST(GroupBy, AggregatesOrderValuesOnlyWithinEachGroup) {
    // Group A holds only numbers and B only texts, so no comparison crosses kinds although the
    // column is mixed.
    const Table t = table_of({"k", "v"}, {{"A", 1}, {"B", "x"}, {"A", 3}, {"B", "y"}});
    EXPECT_EQ(describe(group_by(t, {0}, {{1, Aggregate::Max, "m"}})),
              (Rows{{"k", "m"}, {"t:A", "i:3"}, {"t:B", "t:y"}}));
    // Here one group holds both a number and a text. Sorting keys ranks the kinds, but Min does
    // not and throws.
    const Table bad = table_of({"k", "v"}, {{"A", 1}, {"A", "x"}});
    EXPECT_THROW(group_by(bad, {0}, {{1, Aggregate::Min, "m"}}), OrderError);
}

TEST(GroupBy, EmptyInputsAndBadArguments) {
    const Table no_rows = table_of({"k", "v"}, {});
    // Without rows the result still has its column names.
    EXPECT_EQ(describe(group_by(no_rows, {0}, {{1, Aggregate::Sum, "s"}})), (Rows{{"k", "s"}}));
    const Table all_missing = table_of({"k", "v"}, {{kNone, 1}, {kNone, 2}});
    EXPECT_EQ(group_by(all_missing, {0}, {{1, Aggregate::Sum, "s"}}).row_count(), 0u);
    // At least one key is required. The table has columns 0 and 1, so key 2 and source column 5
    // are out of range, and they are refused even though this table yields no group to aggregate.
    EXPECT_THROW(group_by(all_missing, {}, {}), Error);
    EXPECT_THROW(group_by(all_missing, {2}, {}), Error);
    EXPECT_THROW(group_by(all_missing, {0}, {{5, Aggregate::Sum, "s"}}), Error);
}

}  // namespace
}  // namespace rwd
