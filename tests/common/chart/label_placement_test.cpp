/*
 * Checks where chart texts go: label_box puts a label against its point on a given side,
 * place_labels chooses among the sides each request lists, and legend_place chooses a corner for
 * the legend. Requests are handled in order and a placed label blocks later ones, so their order
 * matters. Boxes and lines among the obstacles can both turn a label to another side.
 */
#include "common/chart/label_placement.h"

#include <gtest/gtest.h>

namespace rwd {
namespace {

using enum LabelSide;

const ChartBox kArea{0, 0, 400, 300};

// A label 60 wide and 12 high, kept 4 away from its point; the sides are in order of preference.
LabelRequest at(double x, double y, std::vector<LabelSide> sides) {
    return {x, y, 60, 12, std::move(sides), 4};
}

TEST(LabelBox, EachSideAgainstItsPoint) {
    const LabelRequest r = at(100, 100, {});
    // AboveLeft ends 4 short of the point both ways: left is 100 - 4 - 60 = 36 and top is 100 - 4
    // - 12 = 84. Above is centred on the point, 100 - 30 = 70, and Left is centred in height, 100
    // - 6 = 94.
    const struct {
        LabelSide side;
        ChartBox box;
    } cases[] = {
        {AboveLeft, {36, 84, 60, 12}},  {AboveRight, {104, 84, 60, 12}},
        {BelowLeft, {36, 104, 60, 12}}, {BelowRight, {104, 104, 60, 12}},
        {Above, {70, 84, 60, 12}},      {Below, {70, 104, 60, 12}},
        {Left, {36, 94, 60, 12}},       {Right, {104, 94, 60, 12}},
    };
    for (const auto& c : cases) {
        const ChartBox b = label_box(r, c.side);
        EXPECT_EQ(b.left, c.box.left) << static_cast<int>(c.side);
        EXPECT_EQ(b.top, c.box.top) << static_cast<int>(c.side);
    }
}

TEST(PlaceLabels, FirstFreeSideElseNone) {
    ChartObstacles obstacles;
    obstacles.boxes.push_back({100, 20, 80, 40});  // a legend
    obstacles.lines.push_back({0, 250, 400, 250});
    // The third label shows the legend at work: AboveLeft would span 86 to 146 across and 54 to 66
    // down, into the legend's 100 to 180 and 20 to 60. BelowLeft starts at 74 and is free.
    const std::vector<LabelRequest> labels{
        at(200, 150, {AboveLeft, BelowRight}),  // free where it likes
        at(10, 150, {AboveLeft, AboveRight}),   // would pass the left edge
        at(150, 70, {AboveLeft, BelowLeft}),    // would cover the legend
        at(200, 150, {AboveLeft, AboveRight}),  // would cover the first label
        at(200, 262, {AboveLeft, BelowLeft}),   // above it the line: below
        at(200, 250, {AboveLeft}),              // every side on the line: taken anyway
        at(5, 5, {AboveLeft, Above}),           // no side inside the area
    };
    const auto placed = place_labels(labels, kArea, obstacles);
    ASSERT_EQ(placed.size(), labels.size());
    // A failed ASSERT leaves only this lambda, before the empty optional is dereferenced; the
    // checks of the other labels still run.
    const auto expect_side = [&](std::size_t i, LabelSide side) {
        ASSERT_TRUE(placed[i]) << i;
        const ChartBox want = label_box(labels[i], side);
        EXPECT_EQ(placed[i]->left, want.left) << i;
        EXPECT_EQ(placed[i]->top, want.top) << i;
    };
    expect_side(0, AboveLeft);
    expect_side(1, AboveRight);
    expect_side(2, BelowLeft);
    expect_side(3, AboveRight);
    expect_side(4, BelowLeft);
    expect_side(5, AboveLeft);
    EXPECT_FALSE(placed[6]);
}

// A crowded chart: whatever is placed stays inside, clear of markers and of each other.
TEST(PlaceLabels, CrowdedPointsNeverOverlap) {
    ChartObstacles obstacles;
    std::vector<LabelRequest> labels;
    for (int i = 0; i < 40; ++i) {
        const double x = 20 + (i % 10) * 36;
        const double y = 30 + (i / 10) * 60 + (i % 3) * 9;
        obstacles.boxes.push_back({x - 4, y - 4, 8, 8});
        labels.push_back(
            at(x, y, {AboveLeft, AboveRight, BelowLeft, BelowRight, Above, Below, Left, Right}));
    }
    const auto placed = place_labels(labels, kArea, obstacles);
    // Starting with the markers makes the last check cover labels against markers too. The markers
    // themselves stay apart, at least 36 across or 42 down for a size of 8.
    std::vector<ChartBox> boxes = obstacles.boxes;
    std::size_t shown = 0;
    for (const auto& p : placed) {
        // A label without a free side is left out, so the count is needed to show that some were
        // placed at all.
        if (!p)
            continue;
        ++shown;
        EXPECT_TRUE(p->inside(kArea));
        boxes.push_back(*p);
    }
    EXPECT_GT(shown, 0u);
    EXPECT_FALSE(first_overlap(boxes));
}

TEST(LegendPlace, TheCornerThatCoversLeastUpperRightFirst) {
    ChartObstacles none;
    const ChartBox free = legend_place(80, 40, kArea, 5, none);
    EXPECT_EQ(free.left, 400 - 5 - 80);
    EXPECT_EQ(free.top, 5);

    ChartObstacles rising;  // a line from lower left to upper right, markers on it
    rising.lines.push_back({0, 300, 400, 0});
    // The upper right place, 315 to 395 across and 5 to 45 down, meets both this marker and the
    // line. The lower left meets the line as well; upper left and lower right are clear, and upper
    // left is expected first.
    rising.boxes.push_back({380, 0, 20, 20});
    const ChartBox placed = legend_place(80, 40, kArea, 5, rising);
    EXPECT_EQ(placed.left, 5);
    EXPECT_EQ(placed.top, 5);
}

}  // namespace
}  // namespace rwd
