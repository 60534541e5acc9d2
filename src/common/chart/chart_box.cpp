/*
 * Geometry of pixel rectangles for placing chart texts: overlap, containment, crossing by a line,
 * and a search for two overlapping boxes. Overlap and crossing leave the edges out, whereas a box
 * that reaches the area's edge still counts as inside.
 */
#include "common/chart/chart_box.h"

#include <algorithm>
#include <numeric>

namespace rwd {

bool ChartBox::overlaps(const ChartBox& other) const {
    return left < other.right() && other.left < right() && top < other.bottom() &&
           other.top < bottom();
}

bool ChartBox::inside(const ChartBox& area) const {
    return left >= area.left && top >= area.top && right() <= area.right() &&
           bottom() <= area.bottom();
}

bool ChartBox::crossed_by(double x0, double y0, double x1, double y1) const {
    // Liang–Barsky: clip the line's parameter to the box's open interior.
    double t0 = 0;
    double t1 = 1;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    // One entry per side: left, right, top, bottom. A negative p means the line enters across that
    // side and raises t0, a positive one that it leaves and lowers t1. For x from 5 to 15, a level
    // line from x = 0 to 20 gives 0.25 and 0.75.
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {x0 - left, right() - x0, y0 - top, bottom() - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            // A line parallel to this side and on or beyond it can never reach the interior.
            if (q[i] <= 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    return t0 < t1;
}

std::optional<std::pair<std::size_t, std::size_t>> first_overlap(
    const std::vector<ChartBox>& boxes) {
    // A sweep from left to right: only boxes whose spans meet are compared.
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return boxes[a].left < boxes[b].left; });
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ChartBox& a = boxes[order[i]];
        // With the boxes sorted by left edge, the first one starting at or past a's right edge
        // ends the search for a, as all later ones do too.
        for (std::size_t j = i + 1; j < order.size() && boxes[order[j]].left < a.right(); ++j) {
            if (a.overlaps(boxes[order[j]]))
                return std::minmax(order[i], order[j]);
        }
    }
    return std::nullopt;
}

}  // namespace rwd
