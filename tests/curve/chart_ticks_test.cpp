/*
 * Checks the conversion of dates to chart days and the choice of half-yearly ticks between two
 * such days. Ranges are built with the same chart_days that gives the expected tick position, so
 * limits and ticks can be compared exactly. Most cases compare the labels as text; the position is
 * checked apart, on a single tick.
 */
#include "curve/chart_ticks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rwd {
namespace {

using ::testing::ElementsAre;

double days(int y, int m, int d) {
    return chart_days(*DateTime::from_parts(y, m, d));
}

std::vector<std::string> labels(const std::vector<AxisTick>& ticks) {
    std::vector<std::string> out;
    for (const AxisTick& t : ticks)
        out.push_back(t.label);
    return out;
}

TEST(ChartDays, DaysSince1970WithTheTimeOfDayAsAFraction) {
    EXPECT_EQ(chart_days(*DateTime::from_parts(1970, 1, 1)), 0.0);
    EXPECT_EQ(chart_days(*DateTime::from_parts(1970, 1, 2, 12)), 1.5);
    // Six hours before the epoch: the fraction counts back from 0, so 18:00 on the day before is
    // -6/24.
    EXPECT_EQ(chart_days(*DateTime::from_parts(1969, 12, 31, 18)), -0.25);
}

TEST(SixMonthlyTicks, FirstOfJanuaryAndJulyInsideTheRange) {
    const struct {
        double lo, hi;
        std::vector<std::string> expected;
    } cases[] = {
        {days(2023, 12, 27), days(2025, 1, 6), {"01/01/2024", "01/07/2024", "01/01/2025"}},
        // Range ends on a tick: included.
        {days(2024, 1, 1), days(2024, 7, 1), {"01/01/2024", "01/07/2024"}},
        {days(2024, 1, 1) + 0.5, days(2024, 7, 1) - 0.5, {}},
        {days(2024, 2, 1), days(2024, 6, 30), {}},
        {days(2024, 6, 30), days(2024, 7, 2), {"01/07/2024"}},
        {days(2024, 3, 1), days(2024, 1, 1), {}},
    };
    // A range that misses 1 January and 1 July, or whose ends are swapped, gives no ticks: half a
    // day off each end of a range from tick to tick already loses both.
    for (const auto& c : cases)
        EXPECT_EQ(labels(six_monthly_ticks(c.lo, c.hi)), c.expected) << c.lo;
    const auto ticks = six_monthly_ticks(days(2023, 12, 27), days(2024, 1, 6));
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].position, days(2024, 1, 1));
}

TEST(SixMonthlyTicks, FarOutEveryNthKeepingToJanuaryAndTheCalendar) {
    // 2020-2025 holds 12 ticks; at most 5 asked: every third tick, counted from year 0.
    EXPECT_THAT(labels(six_monthly_ticks(days(2020, 1, 1), days(2025, 12, 31), 5)),
                ElementsAre("01/07/2020", "01/01/2022", "01/07/2023", "01/01/2025"));
    // Twelve ticks for at most 6 means every second one; January has the even count from year 0
    // (2020 × 2 = 4040), so only Januaries stay.
    EXPECT_THAT(labels(six_monthly_ticks(days(2020, 1, 1), days(2025, 12, 31), 6)),
                ElementsAre("01/01/2020", "01/01/2021", "01/01/2022", "01/01/2023", "01/01/2024",
                            "01/01/2025"));
    EXPECT_TRUE(six_monthly_ticks(days(2020, 1, 1), days(2025, 12, 31), 0).empty());
    // Far past the calendar's ends: clipped to the years 1 to 9999.
    const auto all = six_monthly_ticks(-1e9, 1e9, 10);
    ASSERT_FALSE(all.empty());
    EXPECT_LE(all.size(), 10u);
    EXPECT_GE(all.front().position, days(1, 1, 1));
    EXPECT_LE(all.back().position, days(9999, 12, 31));
}

}  // namespace
}  // namespace rwd
