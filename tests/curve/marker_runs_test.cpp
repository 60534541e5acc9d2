#include "curve/marker_runs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <tuple>
#include <vector>

namespace rwd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A pixel as (column, row), counted from the view's left and top edges.
using Pixel = std::pair<std::int64_t, std::int64_t>;

// The pixel mapping of the chart's drawing, one coordinate at a time.
std::int64_t column_of(const PlotView& view, double x) {
    return static_cast<std::int64_t>(PixelScale(view).column(x));
}

std::int64_t row_of(const PlotView& view, double y) {
    return static_cast<std::int64_t>(PixelScale(view).row(y));
}

// The pixels of the markers' centres within `margin` pixels of the view, one point at a time.
std::set<Pixel> marker_pixels(const ChartPoints& points, const PlotView& view,
                              std::int64_t margin) {
    std::set<Pixel> out;
    for (std::size_t i = 0; i < points.x.size(); ++i) {
        if (std::isnan(points.y[i]))
            continue;
        const Pixel p{column_of(view, points.x[i]), row_of(view, points.y[i])};
        if (p.first >= -margin && p.first < static_cast<std::int64_t>(view.columns) + margin &&
            p.second >= -margin && p.second < static_cast<std::int64_t>(view.rows) + margin)
            out.insert(p);
    }
    return out;
}

std::set<Pixel> run_pixels(const std::vector<MarkerRun>& runs, const PlotView& view) {
    std::set<Pixel> out;
    for (const MarkerRun& run : runs) {
        const std::int64_t column = column_of(view, run.x);
        for (std::int64_t r = row_of(view, run.top); r <= row_of(view, run.bottom); ++r)
            out.insert({column, r});
    }
    return out;
}

// (column, top row, bottom row) of each run.
std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> spans_of(
    const std::vector<MarkerRun>& runs, const PlotView& view) {
    std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> out;
    for (const MarkerRun& run : runs)
        out.emplace_back(column_of(view, run.x), row_of(view, run.top), row_of(view, run.bottom));
    return out;
}

// 4 columns of one position each, 10 rows of one day each.
const PlotView kSmall{{0, 4}, {0, 10}, 4, 10};

TEST(MarkerRuns, ConsecutivePixelsOfAColumnMakeOneRun) {
    ChartPoints points;
    points.add(-0.5, 0.5);  // column -1, row 9: only within a margin
    points.add(0.2, 9.5);   // column 0, rows 0 and 1: one run
    points.add(0.4, 8.5);
    points.add(0.6, 8.7);  // the same pixel again
    points.add(0.8, 5.5);  // row 4: a run of its own
    points.add(1.5, std::numeric_limits<double>::quiet_NaN());
    points.add(2.5, 20);   // far above the view
    points.add(3.5, 0.5);  // column 3, row 9
    points.add(4.5, 9.5);  // column 4: only within a margin

    EXPECT_THAT(spans_of(marker_runs(points, kSmall, 0), kSmall),
                ElementsAre(std::tuple(0, 0, 1), std::tuple(0, 4, 4), std::tuple(3, 9, 9)));
    EXPECT_THAT(spans_of(marker_runs(points, kSmall, 1), kSmall),
                ElementsAre(std::tuple(-1, 9, 9), std::tuple(0, 0, 1), std::tuple(0, 4, 4),
                            std::tuple(3, 9, 9), std::tuple(4, 0, 0)));
}

TEST(MarkerRuns, RunsCoverExactlyThePixelsOfEveryMarker) {
    // Thousands of markers on a few pixels, as at full view of a large cohort.
    ChartPoints points;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        points.add(i / 100.0, 50.0 + static_cast<double>(seed >> 16) / 65536.0 * 300.0);
    }
    struct Case {
        const char* name;
        PlotView view;
        std::size_t margin;
    };
    const Case cases[] = {
        {"all in view", {{-1, 200}, {40, 360}, 60, 150}, 0},
        {"zoomed in, markers reaching in from outside", {{50.3, 80.7}, {120, 180}, 45, 70}, 3},
        {"more rows than markers per column", {{0, 200}, {0, 400}, 25, 900}, 2},
        {"panned past the last marker", {{150, 250}, {0, 400}, 30, 40}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MarkerRun> runs = marker_runs(points, c.view, c.margin);
        const std::set<Pixel> expected =
            marker_pixels(points, c.view, static_cast<std::int64_t>(c.margin));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(run_pixels(runs, c.view), expected);
        // Runs are as few as the pixels allow: none touches another of its column.
        const auto spans = spans_of(runs, c.view);
        for (std::size_t i = 1; i < spans.size(); ++i) {
            const auto [column, top, bottom] = spans[i];
            const auto [previous_column, previous_top, previous_bottom] = spans[i - 1];
            EXPECT_TRUE(column > previous_column ||
                        (column == previous_column && top > previous_bottom + 1))
                << "run " << i;
        }
    }
}

TEST(MarkerRuns, ViewsWithoutPixelsOrMarkersHaveNoRuns) {
    ChartPoints points;
    points.add(1.5, 5.5);
    EXPECT_THAT(marker_runs(points, {{0, 4}, {0, 10}, 0, 10}, 1), IsEmpty());
    EXPECT_THAT(marker_runs(points, {{0, 4}, {0, 10}, 4, 0}, 1), IsEmpty());
    EXPECT_THAT(marker_runs(points, {{4, 4}, {0, 10}, 4, 10}, 1), IsEmpty());
    EXPECT_THAT(marker_runs({}, kSmall, 1), IsEmpty());
}

}  // namespace
}  // namespace rwd
