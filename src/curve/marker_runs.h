#pragma once

#include <cstddef>
#include <vector>

#include "curve/enrollment_chart.h"
#include "curve/plot_view.h"

namespace rwd {

// Consecutive pixel rows of one pixel column that each hold the centre of a marker, in chart
// coordinates: the column's centre and the centres of the run's top and bottom rows.
struct MarkerRun {
    double x;
    double top;
    double bottom;

    bool operator==(const MarkerRun&) const = default;
};

// The pixels of the view holding the centre of one of `points` (sorted by x), as runs: drawing
// a marker swept down each run covers what drawing every marker covers, with a few thousand
// shapes where a large cohort has hundreds of thousands of markers. Centres up to `margin`
// pixels outside the view count too, as their markers reach into it.
std::vector<MarkerRun> marker_runs(const ChartPoints& points, const PlotView& view,
                                   std::size_t margin);

}  // namespace rwd
