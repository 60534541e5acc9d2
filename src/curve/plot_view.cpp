/*
 * Finds the whole-number positions inside a view's horizontal range, clamped to the patients that
 * exist.
 */
#include "curve/plot_view.h"

#include <algorithm>
#include <cmath>

namespace rwd {

PositionRange positions_in_view(const PlotView& view, std::size_t patients) {
    const auto n = static_cast<double>(patients);
    const double from = std::clamp(std::ceil(view.x.lo), 0.0, n);
    // For x from 1.2 to 4.0 and 10 patients the result is [2, 5).
    const double to = std::clamp(std::floor(view.x.hi) + 1, from, n);
    return {static_cast<std::size_t>(from), static_cast<std::size_t>(to)};
}

}  // namespace rwd
