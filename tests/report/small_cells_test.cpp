/*
 * Checks the rule that masks small counts in a report at a threshold K. A single count is turned
 * into text directly, while a line of counts is first classified cell by cell, because one masked
 * cell could be worked out from the total and may need a second one hidden with it. The class of a
 * cell then decides its text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report/small_cells.h"

namespace rwd {
namespace {

// With K=5 the masked range is 1 to 4, with K=2 it is just 1. For K of 1, 0 or -3 the range is
// empty, so 1 is shown.
TEST(SmallCells, ShowsCountsFromOneToKMinusOneAsLessThanK) {
    const struct {
        int k;
        std::int64_t count;
        std::string shown;
    } cases[] = {
        {5, 0, "0"}, {5, 1, "<5"}, {5, 4, "<5"}, {5, 5, "5"},  {5, 120, "120"}, {10, 9, "<10"},
        {1, 1, "1"}, {0, 1, "1"},  {0, 0, "0"},  {2, 1, "<2"}, {-3, 1, "1"},
    };
    for (const auto& c : cases) {
        const SmallCells rule(c.k);
        EXPECT_EQ(rule.count_text(c.count), c.shown) << "K=" << c.k << " count=" << c.count;
    }
}

TEST(SmallCells, ANoteNamesTheThreshold) {
    EXPECT_EQ(SmallCells(5).note(), "celle < 5 nascoste");
    EXPECT_EQ(SmallCells(11).note(), "celle < 11 nascoste");
}

// Shown per cell: E exact, S small ("<K"), P hidden to protect a small one.
std::string pattern(const std::vector<CountShown>& shown) {
    std::string out;
    for (const CountShown s : shown)
        out += s == CountShown::Exact ? 'E' : s == CountShown::Small ? 'S' : 'P';
    return out;
}

// In {40, 3, 17} the total is 60, and 60 - 40 - 17 would give back the 3; hiding 17 as well leaves
// only their sum, 20.
TEST(SmallCells, ALineWithOneHiddenCountHidesTheNextSmallestToo) {
    const struct {
        std::vector<std::int64_t> counts;
        std::string shown;
        const char* why;
    } cases[] = {
        {{40, 3, 17}, "ESP", "the one small count would be total minus the others"},
        {{40, 3, 17, 17}, "ESPE", "of equal next smallest, only the first"},
        {{40, 3, 2, 17}, "ESSE", "two hidden already protect each other"},
        {{0, 3, 50}, "ESP", "a zero is never the protecting cell"},
        {{0, 3, 0}, "ESE", "nothing else to hide: the total is small too"},
        {{6, 7, 8}, "EEE", "nothing small"},
        {{5, 0, 9}, "EEE", "zero stays zero"},
        {{1, 1, 1}, "SSS", "all small"},
        {{}, "", "an empty line"},
        {{4, 100}, "SP", "two cells: the other one is the only one left"},
    };
    const SmallCells rule(5);
    for (const auto& c : cases)
        EXPECT_EQ(pattern(rule.protect_line(c.counts)), c.shown) << c.why;
}

TEST(SmallCells, TheRuleOffShowsEveryCount) {
    // With K=5 the 1 and the 2 would both be masked.
    const std::vector<std::int64_t> counts = {1, 2, 300};
    EXPECT_EQ(pattern(SmallCells(0).protect_line(counts)), "EEE");
    EXPECT_FALSE(hides_any(SmallCells(0).protect_line(counts)));
}

TEST(SmallCells, TextsOfHiddenCounts) {
    const SmallCells rule(5);
    EXPECT_EQ(rule.text(3, CountShown::Small), "<5");
    // A protecting cell has its own sign, since "<5" would be false for 17.
    EXPECT_EQ(rule.text(17, CountShown::Protecting), kHiddenFigure);
    EXPECT_EQ(rule.text(17, CountShown::Exact), "17");
}

}  // namespace
}  // namespace rwd
