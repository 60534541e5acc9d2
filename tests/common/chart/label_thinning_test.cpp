#include "common/chart/label_thinning.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rwd {
namespace {

TEST(LabelledPositions, AllWhenTheyFitElseMultiplesOfTheSmallestStep) {
    const struct {
        double lo, hi;
        std::size_t count, max_labels;
        std::vector<std::size_t> expected;
    } cases[] = {
        {-1, 10, 10, 100, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {2.5, 5.5, 10, 100, {3, 4, 5}},
        {-1, 10, 10, 5, {0, 2, 4, 6, 8}},
        {-1, 10, 10, 4, {0, 3, 6, 9}},
        {1, 9, 10, 3, {3, 6, 9}},
        {-1, 10, 0, 5, {}},
        {10.5, 20, 10, 5, {}},
        {-1, 10, 10, 0, {}},
        {0, 0, 1, 1, {0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(labelled_positions(c.lo, c.hi, c.count, c.max_labels), c.expected)
            << c.lo << ".." << c.hi << " of " << c.count << " max " << c.max_labels;
    }
}

TEST(LabelledTicks, EachTickCarriesItsCategorysLabel) {
    const std::vector<std::string> labels{"a", "b", "c", "d", "e"};
    const std::vector<AxisTick> ticks = labelled_ticks(-0.5, 4.5, labels, 2);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].position, 0);
    EXPECT_EQ(ticks[0].label, "a");
    EXPECT_EQ(ticks[1].position, 3);
    EXPECT_EQ(ticks[1].label, "d");
}

TEST(LabelsThatFit, OnePerSpacingAndNeverNone) {
    EXPECT_EQ(labels_that_fit(100, 10), 10u);
    EXPECT_EQ(labels_that_fit(105, 10), 10u);
    EXPECT_EQ(labels_that_fit(5, 10), 1u);
    EXPECT_EQ(labels_that_fit(0, 10), 1u);
    EXPECT_EQ(labels_that_fit(100, 0), 1u);
}

TEST(SpacedLabels, EachKeptLabelClearsTheLastKeptOne) {
    const struct {
        std::vector<double> centres, widths;
        double gap;
        std::vector<std::size_t> expected;
    } cases[] = {
        // Numbers at risk of half a million patients at months 0, 3, 6, 12: 3 runs into 0.
        {{0, 31, 63, 126}, {42, 42, 42, 42}, 6, {0, 2, 3}},
        // Short labels at the same ticks all fit.
        {{0, 31, 63, 126}, {8, 8, 8, 8}, 6, {0, 1, 2, 3}},
        // Exactly the gap apart is enough; a hair less is not.
        {{0, 16}, {10, 10}, 6, {0, 1}},
        {{0, 15.9}, {10, 10}, 6, {0}},
        // A label left out does not block the next: it is measured from the last one kept.
        {{0, 10, 20, 30}, {18, 18, 18, 18}, 2, {0, 2}},
        {{}, {}, 6, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spaced_labels(c.centres, c.widths, c.gap), c.expected)
            << c.centres.size() << " labels, first width " << (c.widths.empty() ? 0 : c.widths[0]);
}

// Two thousand categories along an axis of 700 pixels, labels 13 pixels tall: the labels
// shown never come closer than their height, at home and zoomed.
TEST(LabelledPositions, TwoThousandCategoriesNeverCloserThanALabel) {
    const std::size_t count = 2000;
    const double length = 700;
    const double label = 13;
    const double spacing = label + 2;
    for (const auto& [lo, hi] : {std::pair{-1.0, 2000.0}, std::pair{-0.5, 1999.5},
                                 std::pair{100.0, 180.0}, std::pair{10.0, 12.0}}) {
        const auto shown = labelled_positions(lo, hi, count, labels_that_fit(length, spacing));
        ASSERT_FALSE(shown.empty());
        const double per_unit = length / (hi - lo);
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_GE((shown[i] - shown[i - 1]) * per_unit, label) << lo << ".." << hi;
    }
}

}  // namespace
}  // namespace rwd
