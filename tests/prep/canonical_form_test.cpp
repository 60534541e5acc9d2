#include "prep/canonical_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace rwd {
namespace {

Cell at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int micro = 0) {
    return Cell(*DateTime::from_parts(year, month, day, hour, minute, second, micro));
}

struct FormCase {
    const char* name;
    Cell cell;
    std::optional<std::string> form;
};

const std::vector<FormCase> kForms = {
    {"missing", Cell(), std::nullopt},
    {"plain text", Cell("abc123"), "ABC123"},
    {"blanks and tabs around", Cell(" \t pztaaa80a01h501x \r\n"), "PZTAAA80A01H501X"},
    {"blanks inside stay", Cell("a  b"), "A  B"},
    {"no-break space around", Cell("\u00A0A1\u00A0"), "A1"},
    {"ideographic space and line separator", Cell("\u3000A1\u2028"), "A1"},
    {"zero-width space is no White_Space", Cell("\u200BA1"), "\u200BA1"},
    {"blank-only text is no code", Cell(" \u00A0\t"), std::nullopt},
    {"empty text is no code", Cell(""), std::nullopt},
    {"accented letters are not folded", Cell("è"), "è"},
    {"accented capitals stay", Cell("È"), "È"},
    {"ASCII letters only are upper-cased", Cell("àb"), "àB"},
    {"text digits stay as typed", Cell("007"), "007"},
    {"text of a real stays", Cell("7.0"), "7.0"},
    {"blanks around text digits", Cell(" 7 "), "7"},
    {"overlong blank is no blank",
     Cell(std::string("\xC0\xA0"
                      "A")),
     "\xC0\xA0"
     "A"},
    {"integer", Cell(std::int64_t{7}), "7"},
    {"negative integer", Cell(std::int64_t{-12}), "-12"},
    {"whole real", Cell(7.0), "7"},
    {"negative zero", Cell(-0.0), "0"},
    {"largest whole real within 64 bits", Cell(-9223372036854775808.0), "-9223372036854775808"},
    {"2^63 is past 64 bits", Cell(9223372036854775808.0), "9.223372036854776e+18"},
    {"1e20", Cell(1e20), "1e+20"},
    {"real with a fraction", Cell(7.5), "7.5"},
    {"small real", Cell(1e-05), "1e-05"},
    {"infinity", Cell(INFINITY), "inf"},
    {"midnight is a date", at(2022, 3, 1), "2022-03-01"},
    {"time of day", at(2022, 3, 1, 8, 5, 9), "2022-03-01T08:05:09"},
    {"below half a second rounds down", at(2022, 3, 1, 0, 0, 0, 499999), "2022-03-01"},
    {"half a second rounds up", at(2022, 3, 1, 0, 0, 0, 500000), "2022-03-01T00:00:01"},
    {"rounding up reaches the next day", at(2022, 2, 28, 23, 59, 59, 600000), "2022-03-01"},
    {"before 1970 rounds half up too", at(1960, 1, 1, 0, 0, 0, 500000), "1960-01-01T00:00:01"},
    {"before 1970 below half", at(1960, 1, 1, 0, 0, 0, 400000), "1960-01-01"},
    {"true", Cell::boolean(true), "TRUE"},
    {"false", Cell::boolean(false), "FALSE"},
};

TEST(CanonicalForm, OfEachKindOfCell) {
    for (const FormCase& c : kForms)
        EXPECT_EQ(canonical_form(view_of(c.cell)), c.form) << c.name;
}

}  // namespace
}  // namespace rwd
