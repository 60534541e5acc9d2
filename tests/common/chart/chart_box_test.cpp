/*
 * Checks the rectangle geometry used for chart labels: overlap of two boxes, one box inside
 * another, a line crossing a box, and the search for an overlapping pair in a list. A box is left,
 * top, width and height, with y growing downwards. A shared edge counts as inside but not as an
 * overlap, and many cases sit right on that border.
 */
#include "common/chart/chart_box.h"

#include <gtest/gtest.h>

namespace rwd {
namespace {

TEST(ChartBox, OverlapNeedsSharedInsideNotATouch) {
    const ChartBox a{0, 0, 10, 10};
    // The strip {-1, 4, 20, 1} overlaps although neither box has a corner in the other, so
    // comparing corners alone would miss it.
    const struct {
        ChartBox other;
        bool overlaps;
    } cases[] = {
        {{5, 5, 10, 10}, true},  {{10, 0, 5, 5}, false}, {{0, 10, 5, 5}, false},
        {{-5, -5, 5, 5}, false}, {{2, 2, 1, 1}, true},   {{-1, 4, 20, 1}, true},
        {{20, 20, 1, 1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(a.overlaps(c.other), c.overlaps) << c.other.left << "," << c.other.top;
        EXPECT_EQ(c.other.overlaps(a), c.overlaps);
    }
}

TEST(ChartBox, InsideIncludesTheEdges) {
    const ChartBox area{0, 0, 100, 50};
    EXPECT_TRUE((ChartBox{0, 0, 100, 50}.inside(area)));
    EXPECT_TRUE((ChartBox{10, 10, 5, 5}.inside(area)));
    // 96 + 5 = 101, one past the right edge at 100.
    EXPECT_FALSE((ChartBox{96, 10, 5, 5}.inside(area)));
    EXPECT_FALSE((ChartBox{10, -1, 5, 5}.inside(area)));
}

TEST(ChartBox, CrossedByALineThroughItsInsideOnly) {
    const ChartBox box{10, 10, 10, 10};
    const struct {
        double x0, y0, x1, y1;
        bool crossed;
    } cases[] = {
        {0, 15, 30, 15, true},   // straight through
        {0, 0, 30, 30, true},    // corner to corner
        {0, 10, 30, 10, false},  // along the top edge
        {0, 0, 5, 5, false},     // stops short
        {15, 15, 16, 16, true},  // wholly inside
        {0, 25, 30, 25, false},  // passes below
        {25, 0, 25, 30, false},  // passes right
    };
    for (const auto& c : cases) {
        EXPECT_EQ(box.crossed_by(c.x0, c.y0, c.x1, c.y1), c.crossed)
            << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

TEST(FirstOverlap, FindsAPairAmongManyOrNone) {
    std::vector<ChartBox> boxes;
    // Each box ends at the x where the next begins, so neighbours touch at most.
    for (int i = 0; i < 2000; ++i)
        boxes.push_back({i * 10.0, (i % 3) * 10.0, 10, 10});
    EXPECT_FALSE(first_overlap(boxes));
    boxes.push_back({995, 5, 10, 10});  // meets boxes 99 and 100
    const auto pair = first_overlap(boxes);
    ASSERT_TRUE(pair);
    // The added box has the last index, 2000. The first may be 99 or 100, so the test only asks
    // that the pair really overlaps.
    EXPECT_EQ(pair->second, 2000u);
    EXPECT_TRUE(boxes[pair->first].overlaps(boxes[pair->second]));
}

}  // namespace
}  // namespace rwd
