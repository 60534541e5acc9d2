#include "common/data/join.h"

#include <gtest/gtest.h>

#include "common/data/error.h"
#include "table_literal.h"

namespace rwd {
namespace {

using Rows = std::vector<std::vector<std::string>>;
const Cell kNone;

Table left_table() {
    return table_of({"code", "l"}, {{"A", 1}, {"B", 2}, {kNone, 3}, {"C", 4}, {"A", 5}});
}
Table right_table() {
    return table_of({"r", "code"},
                    {{"b", "B"}, {"a1", "A"}, {"a2", "A"}, {"n", kNone}, {"d", "D"}});
}

TEST(Join, InnerPairsInLeftOrderThenRightOrderMissingKeysNeverMatch) {
    EXPECT_EQ(describe(join(left_table(), right_table(), {"code"})),
              (Rows{{"code", "l", "r"},
                    {"t:A", "i:1", "t:a1"},
                    {"t:A", "i:1", "t:a2"},
                    {"t:B", "i:2", "t:b"},
                    {"t:A", "i:5", "t:a1"},
                    {"t:A", "i:5", "t:a2"}}));
}

TEST(Join, LeftKeepsUnmatchedLeftRows) {
    EXPECT_EQ(describe(join(left_table(), right_table(), {"code"}, {JoinKind::Left})),
              (Rows{{"code", "l", "r"},
                    {"t:A", "i:1", "t:a1"},
                    {"t:A", "i:1", "t:a2"},
                    {"t:B", "i:2", "t:b"},
                    {"-", "i:3", "-"},
                    {"t:C", "i:4", "-"},
                    {"t:A", "i:5", "t:a1"},
                    {"t:A", "i:5", "t:a2"}}));
}

TEST(Join, OuterAddsUnmatchedRightRowsWithTheirKeyInTheSharedKeyColumn) {
    EXPECT_EQ(describe(join(left_table(), right_table(), {"code"}, {JoinKind::Outer})),
              (Rows{{"code", "l", "r"},
                    {"t:A", "i:1", "t:a1"},
                    {"t:A", "i:1", "t:a2"},
                    {"t:B", "i:2", "t:b"},
                    {"-", "i:3", "-"},
                    {"t:C", "i:4", "-"},
                    {"t:A", "i:5", "t:a1"},
                    {"t:A", "i:5", "t:a2"},
                    {"-", "-", "t:n"},
                    {"t:D", "-", "t:d"}}));
}

TEST(Join, NumbersMatchByValueTextsOnlyTheSameText) {
    const Table l = table_of({"k"}, {{2}, {"2"}, {Cell::boolean(true)}, {1.5}});
    const Table r =
        table_of({"k", "v"}, {{2.0, "real two"}, {"2", "text two"}, {1, "one"}, {1.5, "x"}});
    EXPECT_EQ(describe(join(l, r, {"k"})), (Rows{{"k", "v"},
                                                 {"i:2", "t:real two"},
                                                 {"t:2", "t:text two"},
                                                 {"b:True", "t:one"},
                                                 {"r:1.5", "t:x"}}));
}

TEST(Join, SeveralKeysAndKeysOfDifferentNames) {
    const Table l =
        table_of({"code", "anno", "x"}, {{"A", 2020, 1}, {"A", 2021, 2}, {"B", 2020, 3}});
    const Table r =
        table_of({"id", "year", "y"}, {{"A", 2021, "a21"}, {"B", 2020, "b20"}, {"B", 2021, "b21"}});
    EXPECT_EQ(describe(join(l, r, {0, 1}, {0, 1}, {JoinKind::Outer})),
              (Rows{{"code", "anno", "x", "id", "year", "y"},
                    {"t:A", "i:2020", "i:1", "-", "-", "-"},
                    {"t:A", "i:2021", "i:2", "t:A", "i:2021", "t:a21"},
                    {"t:B", "i:2020", "i:3", "t:B", "i:2020", "t:b20"},
                    {"-", "-", "-", "t:B", "i:2021", "t:b21"}}));
}

TEST(Join, SharedNamesGetTheSuffixesAndEqualSuffixesFail) {
    const Table l = table_of({"code", "val", "only_l"}, {{"A", 1, 1}});
    const Table r = table_of({"code", "val"}, {{"A", 2}});
    EXPECT_EQ(describe(join(l, r, {"code"})),
              (Rows{{"code", "val_x", "only_l", "val_y"}, {"t:A", "i:1", "i:1", "i:2"}}));
    EXPECT_EQ(describe(join(l, r, {"code"}, {JoinKind::Inner, "", "_dx"})),
              (Rows{{"code", "val", "only_l", "val_dx"}, {"t:A", "i:1", "i:1", "i:2"}}));
    EXPECT_THROW(join(l, r, {"code"}, {JoinKind::Inner, "", ""}), Error);
    // No clash, no suffix needed.
    EXPECT_NO_THROW(join(l, table_of({"code"}, {{"A"}}), {"code"}, {JoinKind::Inner, "", ""}));
}

TEST(Join, TablesWithTheirOwnTextsMatchByText) {
    Table l = table_of({"code"}, {{"A"}, {"B"}});
    // A right table whose pool numbers its texts differently and holds a text
    // unknown to the left one.
    const Table r = table_of({"code", "v"}, {{"Z", "z"}, {"B", "b"}, {"A", "a"}});
    ASSERT_NE(l.pool(), r.pool());
    EXPECT_EQ(describe(join(l, r, {"code"}, {JoinKind::Outer})),
              (Rows{{"code", "v"}, {"t:A", "t:a"}, {"t:B", "t:b"}, {"t:Z", "t:z"}}));
    const Table out = join(l, r, {"code"});
    EXPECT_EQ(out.pool(), l.pool());
}

TEST(Join, BadKeysFail) {
    const Table l = left_table();
    const Table r = right_table();
    EXPECT_THROW(join(l, r, {"nope"}), MissingColumnError);
    EXPECT_THROW(join(l, r, std::vector<std::size_t>{0}, std::vector<std::size_t>{}), Error);
    EXPECT_THROW(join(l, r, std::vector<std::size_t>{}, std::vector<std::size_t>{}), Error);
    EXPECT_THROW(join(l, r, std::vector<std::size_t>{0}, std::vector<std::size_t>{7}), Error);
}

TEST(Join, EmptySides) {
    const Table empty = table_of({"code", "w"}, {});
    EXPECT_EQ(join(left_table(), empty, {"code"}).row_count(), 0u);
    EXPECT_EQ(describe(join(empty, right_table(), {"code"}, {JoinKind::Outer})).size(), 6u);
    EXPECT_EQ(join(left_table(), empty, {"code"}, {JoinKind::Left}).row_count(), 5u);
}

}  // namespace
}  // namespace rwd
