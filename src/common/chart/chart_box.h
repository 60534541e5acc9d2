#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace rwd {

// A rectangle in pixels, y growing downwards as on screen.
struct ChartBox {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
    // Boxes that only touch do not overlap.
    bool overlaps(const ChartBox& other) const;
    bool inside(const ChartBox& area) const;
    // Whether the straight line from (x0, y0) to (x1, y1) passes through the box's inside.
    bool crossed_by(double x0, double y0, double x1, double y1) const;
};

// The first pair of overlapping boxes (indices, lower first) found, if any.
std::optional<std::pair<std::size_t, std::size_t>> first_overlap(
    const std::vector<ChartBox>& boxes);

}  // namespace rwd
