#include "common/chart/pie_labels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rwd {
namespace {

constexpr double kHeight = 14;

PieWedgeTexts wedge(double value) {
    return {value, 40, 30, 76, kHeight};
}

PieGeometry pie_in(ChartBox area, double widest) {
    const double radius = pie_radius(area, widest, kHeight);
    return {area.left + area.width / 2, area.top + area.height / 2, radius, area};
}

std::vector<ChartBox> boxes_of(const std::vector<PieLabel>& labels) {
    std::vector<ChartBox> boxes;
    for (const PieLabel& l : labels) {
        if (l.share)
            boxes.push_back(*l.share);
        if (l.name)
            boxes.push_back(*l.name);
    }
    return boxes;
}

// Six classes, four of them slivers: the texts of the small wedges go beside the pie and
// nothing overlaps; every wedge is named beside the pie or in the legend.
TEST(PieLabels, SixClassesWithSliversNeverPileUp) {
    const std::vector<PieWedgeTexts> wedges{wedge(54.75), wedge(29.75), wedge(11.55),
                                            wedge(3.55),  wedge(0.4),   wedge(0.1)};
    for (const ChartBox& area : {ChartBox{0, 20, 384, 260}, ChartBox{0, 20, 500, 560}}) {
        const PieGeometry pie = pie_in(area, 76);
        const auto labels = pie_labels(wedges, pie, 2);
        ASSERT_EQ(labels.size(), wedges.size());
        const std::vector<ChartBox> boxes = boxes_of(labels);
        EXPECT_FALSE(first_overlap(boxes)) << area.width;
        for (const ChartBox& b : boxes)
            EXPECT_TRUE(b.inside(area));
        for (const PieLabel& l : labels) {
            EXPECT_NE(static_cast<bool>(l.name), l.in_legend);
            if (l.name) {  // the leader starts on the rim
                EXPECT_NEAR(std::hypot(l.leader[0].x - pie.centre_x, l.leader[0].y - pie.centre_y),
                            pie.radius, 1e-9);
            }
        }
        EXPECT_TRUE(labels[0].share);  // the large wedge holds its share
        EXPECT_TRUE(labels[5].share_beside);
        EXPECT_TRUE(labels[4].share_beside);
    }
}

TEST(PieLabels, NamesOnTheSideOfTheirWedge) {
    const ChartBox area{0, 0, 400, 300};
    const PieGeometry pie = pie_in(area, 76);
    const auto labels = pie_labels({wedge(1), wedge(1)}, pie, 2);
    ASSERT_TRUE(labels[0].name);
    ASSERT_TRUE(labels[1].name);
    EXPECT_GT(labels[0].name->left, pie.centre_x + pie.radius);     // first half: right
    EXPECT_LT(labels[1].name->right(), pie.centre_x - pie.radius);  // second half: left
}

TEST(PieLabels, AShortColumnSendsTheSmallestToTheLegend) {
    std::vector<PieWedgeTexts> wedges{wedge(50)};
    for (int i = 0; i < 12; ++i)
        wedges.push_back(wedge(1 + i * 0.1));  // twelve small wedges, all on the left
    const ChartBox area{0, 0, 400, 120};
    const auto labels = pie_labels(wedges, pie_in(area, 76), 2);
    std::size_t in_legend = 0;
    for (const PieLabel& l : labels)
        in_legend += l.in_legend ? 1 : 0;
    EXPECT_GT(in_legend, 0u);
    EXPECT_TRUE(labels[1].in_legend);  // the smallest gives way first
    EXPECT_FALSE(labels[12].in_legend);
    EXPECT_FALSE(first_overlap(boxes_of(labels)));
}

TEST(PieLabels, NothingToShareNoLabels) {
    const auto labels = pie_labels({wedge(0), wedge(0)}, pie_in({0, 0, 300, 200}, 76), 2);
    for (const PieLabel& l : labels) {
        EXPECT_FALSE(l.name);
        EXPECT_FALSE(l.share);
    }
}

}  // namespace
}  // namespace rwd
