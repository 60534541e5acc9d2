#pragma once

#include <optional>
#include <vector>

#include "common/chart/chart_box.h"

namespace rwd {

// Where a label stands against its point.
enum class LabelSide { AboveLeft, AboveRight, BelowLeft, BelowRight, Above, Below, Left, Right };

// A label of `width` × `height` pixels for the point (x, y), with the sides it may take in
// order of preference and the pixels it keeps from the point.
struct LabelRequest {
    double x;
    double y;
    double width;
    double height;
    std::vector<LabelSide> sides;
    double gap;
};

// The box of a label on one side of its point.
ChartBox label_box(const LabelRequest& label, LabelSide side);

// A straight piece of a drawn line, in pixels.
struct ChartSegment {
    double x0;
    double y0;
    double x1;
    double y1;
};

// What labels must keep clear of.
struct ChartObstacles {
    std::vector<ChartBox> boxes;      // markers, the legend: never covered
    std::vector<ChartSegment> lines;  // covered only where no side is clear of them
};

// Places the labels in turn, each at the first of its sides that stays inside `area` and
// clear of the obstacles and of the labels placed before it; where every side crosses a
// line, the first side a label's height farther out that does not; failing that, the first
// side clear of everything else. A label without such a side gets no box:
// it is left out rather than drawn over another figure.
std::vector<std::optional<ChartBox>> place_labels(const std::vector<LabelRequest>& labels,
                                                  const ChartBox& area,
                                                  const ChartObstacles& obstacles);

// Where a legend of `width` × `height` pixels goes inside `area` (kept `margin` pixels from
// its edges): of the corners and the middles of the edges, the one that covers the fewest
// obstacles and lines, the upper right first among equals.
ChartBox legend_place(double width, double height, const ChartBox& area, double margin,
                      const ChartObstacles& obstacles);

}  // namespace rwd
