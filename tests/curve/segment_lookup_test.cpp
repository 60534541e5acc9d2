#include "curve/segment_lookup.h"

#include <gtest/gtest.h>

#include "curve/chart_ticks.h"

namespace rwd {
namespace {

DateTime day(int y, int m, int d) {
    return *DateTime::from_parts(y, m, d);
}

double days(int y, int m, int d) {
    return chart_days(day(y, m, d));
}

class SegmentLookupTest : public ::testing::Test {
  protected:
    // Position 0: Jan 1 -> Feb 1 -> Mar 1; position 1: nothing; position 2: Jan 10 -> Jan 10
    // (same day) -> Feb 10.
    SegmentLookup lookup_{{"P1", "P2", "P3"},
                          {{0, day(2024, 1, 1), day(2024, 2, 1)},
                           {0, day(2024, 2, 1), day(2024, 3, 1)},
                           {2, day(2024, 1, 10), day(2024, 1, 10)},
                           {2, day(2024, 1, 10), day(2024, 2, 10)}}};
};

TEST_F(SegmentLookupTest, FindsTheNearestSegmentWithinTheTolerances) {
    const struct {
        double x, y;
        std::optional<std::size_t> expected;
    } cases[] = {
        {0.0, days(2024, 1, 15), 0},
        {0.04, days(2024, 2, 15), 1},
        {-0.04, days(2023, 12, 30), 0},           // 2 days below the first start
        {0.0, days(2023, 12, 20), std::nullopt},  // too far below
        {0.2, days(2024, 1, 15), std::nullopt},   // too far right
        {1.0, days(2024, 1, 15), std::nullopt},   // a position without segments
        {2.0, days(2024, 1, 10), 2},              // the zero-length segment answers
        {2.0, days(2024, 1, 20), 3},
        {2.05, days(2024, 2, 12), 3},
        {3.0, days(2024, 1, 20), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookup_.find(c.x, c.y, 0.1, 3.0), c.expected) << c.x << ", " << c.y;
}

TEST_F(SegmentLookupTest, WideTolerancesPickTheClosestOnScreen) {
    // Between positions 0 and 2 with a tolerance that reaches both: the nearer wins.
    EXPECT_EQ(lookup_.find(1.2, days(2024, 1, 20), 1.5, 3.0), 3u);
    EXPECT_EQ(lookup_.find(0.8, days(2024, 1, 20), 1.5, 3.0), 0u);
    EXPECT_EQ(SegmentLookup().find(0, 0, 1, 1), std::nullopt);
}

TEST_F(SegmentLookupTest, AnnotationNamesCodeAndDates) {
    EXPECT_EQ(lookup_.annotation(1), "Code: P1\nStart: 2024-02-01\nEnd: 2024-03-01");
    EXPECT_EQ(lookup_.annotation(2), "Code: P3\nStart: 2024-01-10\nEnd: 2024-01-10");
}

}  // namespace
}  // namespace rwd
