/*
 * Checks date arithmetic, formatting, calendar limits and the conversion of spreadsheet serial
 * numbers. Operations that can leave the years 1 to 9999 return an optional, and the tests look at
 * both sides of those limits. Most results are compared through to_string, so a wrong time of day
 * shows as well as a wrong date.
 */
#include "common/data/datetime.h"

#include <gtest/gtest.h>

namespace rwd {
namespace {

// Dereferences the optional without a test, so the parts must form a real date.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0) {
    return *DateTime::from_parts(y, mo, d, h, mi, s, us);
}

// The count runs from a to b and rounds towards minus infinity. From 01:00 back to 00:00 is -1/24
// of a day, which gives -1 where truncation would give 0.
TEST(DateTimeArithmetic, FloorDaysRoundsDownBothWays) {
    const struct {
        DateTime a;
        DateTime b;
        std::int64_t days;
    } cases[] = {
        {at(2024, 1, 1), at(2024, 1, 1), 0},
        {at(2024, 1, 1, 1), at(2024, 1, 1), -1},
        {at(2024, 1, 1), at(2024, 1, 1, 23, 59, 59, 999999), 0},
        {at(2024, 1, 1, 12), at(2024, 1, 2, 11), 0},
        {at(2024, 1, 1, 12), at(2024, 1, 3, 12), 2},
        {at(2024, 1, 3), at(2024, 1, 1, 0, 0, 0, 1), -2},
        {at(2023, 2, 1), at(2023, 3, 1), 28},
        {at(2024, 2, 1), at(2024, 3, 1), 29},
        {at(2023, 1, 1), at(2024, 1, 1), 365},
        {at(1, 1, 1), at(9999, 12, 31), 3652058},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(floor_days_between(c.a, c.b), c.days)
            << c.a.to_string() << " " << c.b.to_string();
    }
}

TEST(DateTimeArithmetic, SecondsBetween) {
    EXPECT_DOUBLE_EQ(seconds_between(at(2024, 1, 1), at(2024, 1, 2, 0, 0, 1, 500000)), 86401.5);
    EXPECT_DOUBLE_EQ(seconds_between(at(2024, 1, 2), at(2024, 1, 1)), -86400.0);
    // Both sides are divided by the same number, so this checks that seconds_between agrees with
    // the day count over more than thirty years.
    EXPECT_DOUBLE_EQ(
        seconds_between(at(1990, 6, 15), at(2024, 1, 1)) / 31557600.0,
        (static_cast<double>(days_from_civil(2024, 1, 1) - days_from_civil(1990, 6, 15)) *
         86400.0) /
            31557600.0);
}

TEST(DateTimeArithmetic, PlusDays) {
    EXPECT_EQ(at(2024, 1, 1).plus_days(28.5)->to_string(), "2024-01-29 12:00:00");
    EXPECT_EQ(at(2024, 2, 28).plus_days(1)->to_string(), "2024-02-29 00:00:00");
    EXPECT_EQ(at(2023, 2, 28).plus_days(1)->to_string(), "2023-03-01 00:00:00");
    EXPECT_EQ(at(2024, 3, 1).plus_days(-1)->to_string(), "2024-02-29 00:00:00");
    EXPECT_EQ(at(2023, 12, 31).plus_days(28)->to_string(), "2024-01-28 00:00:00");
    EXPECT_EQ(at(9999, 12, 31).plus_days(0.5)->to_string(), "9999-12-31 12:00:00");
    // The last day itself is still usable, as the half day added above shows, but a full day more
    // passes the end. Likewise -0.001 days, about 86 seconds, falls before the first instant.
    EXPECT_FALSE(at(9999, 12, 31).plus_days(1));
    EXPECT_FALSE(at(1, 1, 1).plus_days(-0.001));
    // Converting NaN or a huge double to an integer is undefined in C++, so such values have to be
    // turned away before any conversion.
    EXPECT_FALSE(at(2024, 1, 1).plus_days(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(at(2024, 1, 1).plus_days(1e300));
}

TEST(DateTimeFormat, PatternsAndCalendarParts) {
    const DateTime d = at(2024, 2, 29, 7, 5, 9, 42);
    EXPECT_EQ(d.format("%d/%m/%Y"), "29/02/2024");
    EXPECT_EQ(d.format("%Y-%m-%d"), "2024-02-29");
    // Microseconds are padded to six digits (42 gives 000042), %% gives one percent sign, and an
    // unknown code such as %q is copied unchanged.
    EXPECT_EQ(d.format("%H:%M:%S.%f %% %q"), "07:05:09.000042 % %q");
    EXPECT_EQ(at(5, 1, 2).format("%Y-%m-%d"), "0005-01-02");
    EXPECT_EQ(d.year(), 2024);
    EXPECT_EQ(at(1969, 12, 31, 23, 59).year(), 1969);
    EXPECT_EQ(at(1969, 12, 31, 23, 59).day(), 31);
    EXPECT_EQ(at(2000, 1, 1).plus_days(-0.5)->year(), 1999);
}

// Century years are leap years only when divisible by 400, which separates 2000 from 1900.
TEST(DateTimeCalendar, LeapDays) {
    EXPECT_TRUE(DateTime::from_parts(2024, 2, 29));
    EXPECT_TRUE(DateTime::from_parts(2000, 2, 29));
    EXPECT_FALSE(DateTime::from_parts(2023, 2, 29));
    EXPECT_FALSE(DateTime::from_parts(1900, 2, 29));
    EXPECT_FALSE(DateTime::from_parts(2024, 4, 31));
    EXPECT_FALSE(DateTime::from_parts(0, 1, 1));
    EXPECT_FALSE(DateTime::from_parts(10000, 1, 1));
}

// The 1900 system counts a 29 February 1900 that never existed. Serial 60 falls on it and is read
// as 28 February, the same as 59, and 61 is 1 March. In the 1904 system day 0 is 1 January 1904,
// so 1.25 is 06:00 on 2 January.
TEST(SerialDates, SpreadsheetDayNumbers) {
    const struct {
        double serial;
        bool date1904;
        const char* expected;
    } cases[] = {
        {1, false, "1900-01-01 00:00:00"},     {59, false, "1900-02-28 00:00:00"},
        {60, false, "1900-02-28 00:00:00"},    {61, false, "1900-03-01 00:00:00"},
        {45292, false, "2024-01-01 00:00:00"}, {45292.75, false, "2024-01-01 18:00:00"},
        {0.5, false, "1899-12-31 12:00:00"},   {0, true, "1904-01-01 00:00:00"},
        {1.25, true, "1904-01-02 06:00:00"},   {2958465, false, "9999-12-31 00:00:00"},
    };
    for (const auto& c : cases) {
        const auto d = from_serial(c.serial, c.date1904);
        // ASSERT, because the next line dereferences d.
        ASSERT_TRUE(d) << c.serial;
        EXPECT_EQ(d->to_string(), c.expected) << c.serial << (c.date1904 ? " (1904)" : "");
    }
    EXPECT_FALSE(from_serial(-1));
    EXPECT_FALSE(from_serial(2958466));
    EXPECT_FALSE(from_serial(std::numeric_limits<double>::infinity()));
}

}  // namespace
}  // namespace rwd
