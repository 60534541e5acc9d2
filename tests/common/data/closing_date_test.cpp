/*
 * Checks the two steps a closing date goes through: date_dialog_result joins three typed fields
 * into one text, and read_closing_date turns such a text into a date. The first is lenient and the
 * second strict, so "07-12-24" comes out of the dialog but is refused as a date.
 */
#include "common/data/closing_date.h"

#include <gtest/gtest.h>

namespace rwd {
namespace {

// Dereferences the result without a check, so it may be called only with days that exist.
DateTime at(int y, int m, int d) {
    return *DateTime::from_parts(y, m, d);
}

TEST(DateDialogResult, TrimsFillsAndRefusesEmptyOrZeroFields) {
    struct Case {
        const char* day;
        const char* month;
        const char* year;
        std::optional<std::string> expected;
    };
    // Fields are trimmed before they are tested, so "   " counts as empty and " 0 " as zero. Day
    // and month are then filled with a zero to two digits.
    const Case cases[] = {
        {"5", "3", "2025", "05-03-2025"},
        {"05", "03", "2025", "05-03-2025"},
        {" 5 ", "3", " 2025 ", "05-03-2025"},
        {"7", "12", "24", "07-12-24"},        // the year is neither filled nor tested
        {"32", "13", "x", "32-13-x"},         // nor are day and month beyond zero
        {"123", "1", "2025", "123-01-2025"},  // a longer field stays as typed
        {"5", "3", "", std::nullopt},
        {"5", "3", "   ", std::nullopt},
        {"", "3", "2025", std::nullopt},
        {"5", "", "2025", std::nullopt},
        {"0", "3", "2025", std::nullopt},
        {"5", "00", "2025", std::nullopt},
        {" 0 ", "3", "2025", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(date_dialog_result(c.day, c.month, c.year), c.expected)
            << c.day << "|" << c.month << "|" << c.year;
    }
}

TEST(ClosingDate, ReadsDayFirstWithFourDigitYearsOnly) {
    struct Case {
        const char* text;
        std::optional<DateTime> expected;
    };
    // The separator must be a dash and the fields have fixed widths. The date must also exist:
    // 29-02-2024 is read because 2024 is a leap year, while month 13 and year 0000 are refused.
    const Case cases[] = {
        {"05-03-2025", at(2025, 3, 5)}, {"29-02-2024", at(2024, 2, 29)},
        {"31-02-2025", std::nullopt},                                   // no such day
        {"02-31-2025", std::nullopt},                                   // valid only month first
        {"07-12-24", std::nullopt},                                     // two-digit year
        {"05-03-abcd", std::nullopt},                                   // letters
        {"ab-03-2025", std::nullopt},   {"005-03-2025", std::nullopt},  // an overlong field
        {"05-13-2025", std::nullopt},   {"05-03-0000", std::nullopt},
        {"05/03/2025", std::nullopt},   {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_closing_date(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace rwd
