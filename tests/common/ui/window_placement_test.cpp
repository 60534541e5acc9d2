/*
 * Runs window_placement over a table of cases and checks each result twice: against the exact
 * expected rectangle, and that the window with its frame lies inside the available area. The
 * rectangles wanted and returned are the contents without the frame, so the frame's margins enter
 * into both the size limit and the position. Each row of the table becomes a test of its own.
 */
#include "common/ui/window_placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace rwd {
namespace {

struct PlacementCase {
    const char* name;
    QSize wanted;
    QMargins frame;
    QRect available;
    std::optional<QRect> owner;
    QRect expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

// A laptop screen under a 30 px top panel, and an owner of 1100 × 750 in its middle.
const QRect kLaptop(0, 30, 1366, 738);
// Left, top, right, bottom: the frame adds 8 px to the width and 34 px to the height, so the
// largest content on kLaptop is 1366 - 8 = 1358 by 738 - 34 = 704.
const QMargins kFrame(4, 30, 4, 4);
// The centre is at height 384 against 399 for the available area, so centring on the owner and
// centring on the screen give different results.
const QRect kOwner(133, 9, 1100, 750);

const PlacementCase kCases[] = {
    {"fits: centred on the owner",
     {900, 600},
     kFrame,
     kLaptop,
     kOwner,
     // frame 908 × 634 centred on (683, 384)
     QRect(233, 97, 900, 600)},
    {"too wide: the screen's width, centred in height",
     {2000, 400},
     kFrame,
     kLaptop,
     kOwner,
     QRect(4, 197, 1358, 400)},
    {"too tall: the screen's height",
     {900, 950},
     kFrame,
     kLaptop,
     kOwner,
     QRect(233, 60, 900, 704)},
    {"too big both ways: the whole available area",
     {3000, 3000},
     kFrame,
     kLaptop,
     kOwner,
     QRect(4, 60, 1358, 704)},
    {"owner near the right and bottom edges: moved back in",
     {600, 400},
     kFrame,
     kLaptop,
     QRect(1200, 650, 300, 200),
     QRect(762, 364, 600, 400)},
    {"owner near the left and top edges: moved back in",
     {600, 400},
     kFrame,
     kLaptop,
     QRect(-50, 0, 100, 100),
     QRect(4, 60, 600, 400)},
    {"owner off the screen: brought to the nearest corner",
     {600, 400},
     kFrame,
     kLaptop,
     QRect(3000, -900, 400, 300),
     QRect(762, 60, 600, 400)},
    {"no owner: centred on the available area",
     {600, 400},
     kFrame,
     kLaptop,
     std::nullopt,
     QRect(383, 212, 600, 400)},
    {"screen to the right of another, no decoration",
     {1000, 950},
     QMargins(),
     QRect(1920, 0, 1366, 768),
     QRect(2000, 100, 800, 600),
     QRect(1920, 0, 1000, 768)},
};

class WindowPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacement, OpensWhollyOnTheScreen) {
    const PlacementCase& c = GetParam();
    const QRect placed = window_placement(c.wanted, c.frame, c.available, c.owner);
    EXPECT_EQ(placed, c.expected);
    EXPECT_TRUE(c.available.contains(placed.marginsAdded(c.frame)));
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowPlacement, testing::ValuesIn(kCases));

}  // namespace
}  // namespace rwd
