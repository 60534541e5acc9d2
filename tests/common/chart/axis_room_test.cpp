/*
 * Checks range_with_room, which widens a data span so that the asked number of pixels stays free
 * at each end of an axis. The tests map the data's ends through the returned range and measure the
 * room in pixels; only where the data must come back unchanged do they compare the limits.
 */
#include "common/chart/axis_room.h"

#include <gtest/gtest.h>

namespace rwd {
namespace {

// Where a value falls on the axis, in pixels from its low end.
double pixel_of(double value, AxisSpan range, double length) {
    // Divides by the width of the range, so hi must differ from lo.
    return (value - range.lo) / (range.hi - range.lo) * length;
}

TEST(RangeWithRoom, TheDataLeavesTheRoomAskedAtEachEnd) {
    const struct {
        AxisSpan data;
        double length, before, after;
    } cases[] = {
        {{0, 100}, 500, 20, 30},
        {{-1, 2000}, 1000, 35, 8},
        {{17000, 20000}, 600, 0, 14},
    };
    for (const auto& c : cases) {
        const AxisSpan range = range_with_room(c.data, c.length, c.before, c.after);
        EXPECT_NEAR(pixel_of(c.data.lo, range, c.length), c.before, 1e-9);
        EXPECT_NEAR(c.length - pixel_of(c.data.hi, range, c.length), c.after, 1e-9);
    }
}

TEST(RangeWithRoom, RoomsShrinkToLeaveTheDataHalfTheAxis) {
    // 60 + 40 would fill all 100 pixels, so both are halved, to 30 and 20, and the data runs from
    // 30 to 80.
    const AxisSpan range = range_with_room({0, 10}, 100, 60, 40);
    EXPECT_NEAR(pixel_of(0, range, 100), 30, 1e-9);
    EXPECT_NEAR(pixel_of(10, range, 100), 80, 1e-9);
}

TEST(RangeWithRoom, NoLengthOrNoRoomLeavesTheData) {
    for (const double length : {0.0, -5.0}) {
        const AxisSpan range = range_with_room({1, 2}, length, 10, 10);
        EXPECT_EQ(range.lo, 1);
        EXPECT_EQ(range.hi, 2);
    }
    const AxisSpan range = range_with_room({1, 2}, 300, 0, 0);
    EXPECT_EQ(range.lo, 1);
    EXPECT_EQ(range.hi, 2);
}

}  // namespace
}  // namespace rwd
