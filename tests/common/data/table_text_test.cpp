/*
 * Checks the plain-text layout of a table: a header line, then one line per row, with no line
 * break after the last. Each case pairs a table and its options with the exact text expected,
 * blanks included, so a change of padding, of number format or of the mark for a missing cell
 * shows up as a failure.
 */
#include "common/data/table_text.h"

#include <gtest/gtest.h>

#include "table_literal.h"

namespace rwd {
namespace {

// A default-built Cell is a missing one.
const Cell kNone;
const DateTime kJan5 = *DateTime::from_parts(2024, 1, 5);
const DateTime kNoon = *DateTime::from_parts(2024, 2, 29, 12, 30);

struct TextCase {
    const char* what;
    Table table;
    TableTextOptions options;
    std::string expected;
};

TEST(TableText, RightAlignedColumnsTwoBlanksApart) {
    // A column is as wide as its widest entry, heading included, and two blanks part it from the
    // next. In the first case "-0.5" makes column a 4 wide and "nan" makes bb 3 wide, so the value
    // 1 is printed after three blanks and x after four. Empty options mean no date pattern.
    const std::vector<TextCase> cases = {
        {"numbers, texts, missing",
         table_of({"a", "bb"}, {{1, "x"}, {22, kNone}, {-0.5, 2.0}}),
         {},
         "   a   bb\n"
         "   1    x\n"
         "  22  nan\n"
         "-0.5  2.0"},
        {"widths in code points, not bytes",
         table_of({"città", "n"}, {{"è", 1}, {"abcdef", 2}}),
         {},
         " città  n\n"
         "     è  1\n"
         "abcdef  2"},
        {"a missing name, a number name, a boolean",
         table_of({kNone, 12}, {{Cell::boolean(true), 1}}),
         {},
         "Unnamed: 0  12\n"
         "      True   1"},
        {"date-times as cell text without a pattern",
         table_of({"dos"}, {{kJan5}, {kNone}}),
         {},
         "                dos\n"
         "2024-01-05 00:00:00\n"
         "                nan"},
        {"with a pattern, missing dates are blank",
         table_of({"dos", "n"}, {{kJan5, 1}, {kNone, 2}, {kNoon, 3}}),
         {"%Y-%m-%d"},
         "       dos  n\n"
         "2024-01-05  1\n"
         "            2\n"
         "2024-02-29  3"},
        {"a column that is not all dates keeps nan",
         table_of({"d"}, {{kJan5}, {kNone}, {"x"}}),
         {"%d/%m/%Y"},
         "         d\n"
         "05/01/2024\n"
         "       nan\n"
         "         x"},
        {"an all-missing column is not a date column",
         table_of({"d"}, {{kNone}}),
         {"%Y-%m-%d"},
         "  d\n"
         "nan"},
        {"line breaks and tabs stay on one line",
         table_of({"t"}, {{"a\nb\tc\r"}}),
         {},
         "        t\n"
         "a\\nb\\tc\\r"},
        {"no rows: the header alone", table_of({"code", "x"}, {}), {}, "code  x"},
        {"no columns: nothing", Table(), {}, ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(table_text(c.table, c.options), c.expected) << c.what;
}

}  // namespace
}  // namespace rwd
