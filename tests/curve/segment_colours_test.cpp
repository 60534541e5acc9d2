/*
 * Pins which of the twenty palette entries each of k segments gets, first as exact lists for
 * chosen k, then as step and end-point rules for 41 segments.
 */
#include "curve/segment_colours.h"

#include <gtest/gtest.h>

#include <vector>

namespace rwd {
namespace {

std::vector<std::size_t> colours(std::size_t k) {
    std::vector<std::size_t> out;
    for (std::size_t j = 0; j < k; ++j)
        out.push_back(segment_colour(j, k));
    return out;
}

TEST(SegmentColours, EvenlySpreadOverTableau20FromFirstToLast) {
    // From k = 2 on, the lists match 20 * j / (k - 1) rounded down and capped at 19: for k = 4, j
    // = 1 gives 6.67, so 6, and j = 3 gives 20, so 19.
    const struct {
        std::size_t k;
        std::vector<std::size_t> expected;
    } cases[] = {
        {1, {0}},
        {2, {0, 19}},
        {3, {0, 10, 19}},
        {4, {0, 6, 13, 19}},
        {5, {0, 5, 10, 15, 19}},
        {6, {0, 4, 8, 12, 16, 19}},
        // 21 segments: points 0, 0.05, ..., 1 fall exactly on the palette's edges.
        {21, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 19}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colours(c.k), c.expected) << c.k;
}

TEST(SegmentColours, BeyondTwentySegmentsNeighboursShareColours) {
    const std::vector<std::size_t> many = colours(41);
    EXPECT_EQ(many.front(), 0u);
    EXPECT_EQ(many.back(), 19u);
    // Steps of 0 or 1 between the ends 0 and 19 mean that no palette entry is skipped.
    for (std::size_t j = 1; j < many.size(); ++j) {
        EXPECT_LE(many[j - 1], many[j]);
        EXPECT_LE(many[j] - many[j - 1], 1u);
    }
    EXPECT_EQ(kTableau20[0], 0x1f77b4u);
    EXPECT_EQ(kTableau20[19], 0x9edae5u);
}

}  // namespace
}  // namespace rwd
