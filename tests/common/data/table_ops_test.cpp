/*
 * Checks the operations that derive one table from another: choosing columns, taking or filtering
 * rows, and copying. Nearly every test builds a small table afresh, applies one operation and
 * compares the result through describe(), whose first row holds the headings as plain text and
 * whose later rows tag each cell: t: for text, i: for an integer, r: for a real, - for a missing
 * one.
 */
#include "common/data/table_ops.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/data/error.h"
#include "table_literal.h"

namespace rwd {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The third heading is the number 3, not the text "3", and the missing cells sit in different rows
// and columns, so a mixed-up index shows in the result.
Table sample() {
    return table_of({"code", "dos", 3}, {{"A", 1, 1.5}, {"B", Cell(), "x"}, {"A", 3, Cell()}});
}

TEST(Select, ColumnsInTheGivenOrderRepeatsAllowed) {
    const Table t = sample();
    const Table s = select(t, {2, 0, 2});
    EXPECT_EQ(describe(s), (Rows{{"3", "code", "3"},
                                 {"r:1.5", "t:A", "r:1.5"},
                                 {"t:x", "t:B", "t:x"},
                                 {"-", "t:A", "-"}}));
    EXPECT_EQ(s.name(0), Cell(3));
    EXPECT_EQ(s.pool(), t.pool());
    // The columns are 0 to 2, so index 3 is the first one past the end.
    EXPECT_THROW(select(t, {3}), Error);
}

TEST(Select, ByNameTakesTheFirstMatchAndNamesTheMissingOne) {
    const Table t = table_of({"a", "b", "a", 3}, {{1, 2, 3, 4}});
    EXPECT_EQ(describe(select_by_name(t, {"b", "a", "3"})),
              (Rows{{"b", "a", "3"}, {"i:2", "i:1", "i:4"}}))
        << "a heading 3 is found by its text";
    try {
        select_by_name(t, {"a", "zz"});
        FAIL() << "no error";
    } catch (const MissingColumnError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("'zz'"));
    }
}

TEST(TakeRows, ReordersAndRepeatsRowsAndRefusesRowsBeyondTheEnd) {
    const Table t = sample();
    EXPECT_EQ(describe(take_rows(t, {2, 0, 2})), (Rows{{"code", "dos", "3"},
                                                       {"t:A", "i:3", "-"},
                                                       {"t:A", "i:1", "r:1.5"},
                                                       {"t:A", "i:3", "-"}}));
    EXPECT_EQ(take_rows(t, {}).row_count(), 0u);
    EXPECT_EQ(take_rows(t, {}).column_count(), 3u);
    // A valid index before the bad one does not help: row 3 is one past the last of three rows.
    EXPECT_THROW(take_rows(t, {0, 3}), Error);
}

TEST(Head, TheFirstRowsOrAllOfThem) {
    const Table t = sample();
    EXPECT_EQ(describe(head(t, 2)),
              (Rows{{"code", "dos", "3"}, {"t:A", "i:1", "r:1.5"}, {"t:B", "-", "t:x"}}));
    EXPECT_EQ(head(t, 10).row_count(), 3u);
    EXPECT_EQ(head(t, 0).row_count(), 0u);
    EXPECT_EQ(head(t, 0).column_count(), 3u);
}

TEST(Filter, ByMaskAndByPredicate) {
    const Table t = sample();
    const Rows expected{{"code", "dos", "3"}, {"t:A", "i:1", "r:1.5"}, {"t:A", "i:3", "-"}};
    EXPECT_EQ(describe(filter(t, std::vector<bool>{true, false, true})), expected);
    // The predicate receives a row number, not a row, so it looks the cell up through this
    // reference into t.
    const Column& code = t.column(0);
    EXPECT_EQ(describe(filter(t, [&](std::size_t r) { return code.text(r) == "A"; })), expected);
    EXPECT_EQ(filter(t, [](std::size_t) { return false; }).row_count(), 0u);
    EXPECT_THROW(filter(t, std::vector<bool>{true, false}), Error);
}

TEST(Copy, IsIndependentOfItsSourceButSharesItsTexts) {
    const Table t = sample();
    Table copy = t;
    copy.column(0).set(0, Cell("Z"));
    copy.rename_column(1, Cell("data"));
    copy.remove_column(2);
    // Compared with a newly built sample, since t itself is what the edits of the copy might have
    // changed.
    EXPECT_EQ(describe(t), describe(sample()));
    EXPECT_EQ(copy.pool(), t.pool());
    EXPECT_EQ(copy.cell(0, 0), Cell("Z"));
}

}  // namespace
}  // namespace rwd
