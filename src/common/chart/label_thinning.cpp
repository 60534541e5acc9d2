/*
 * Thins out the labels of a chart axis, by category position or by pixel width. labelled_positions
 * turns a visible range and a label limit into evenly stepped indices, and labelled_ticks pairs
 * those with their texts. labels_that_fit can supply that limit from a length in pixels, while
 * spaced_labels works from measured widths instead.
 */
#include "common/chart/label_thinning.h"

#include <algorithm>
#include <cmath>

namespace rwd {
namespace {

// Without overflow, whatever the divisor.
std::size_t ceil_div(std::size_t a, std::size_t b) {
    return a == 0 ? 0 : (a - 1) / b + 1;
}

}  // namespace

std::vector<std::size_t> labelled_positions(double lo, double hi, std::size_t count,
                                            std::size_t max_labels) {
    // Written as !(lo <= hi) so that a NaN bound also gives no labels.
    if (count == 0 || max_labels == 0 || !(lo <= hi))
        return {};
    // The range is clamped and compared as doubles, because converting a negative or too large
    // double to std::size_t is undefined.
    const double first_real = std::max(0.0, std::ceil(lo));
    const double last_real = std::min(static_cast<double>(count - 1), std::floor(hi));
    if (first_real > last_real)
        return {};
    const auto first = static_cast<std::size_t>(first_real);
    const auto last = static_cast<std::size_t>(last_real);
    const std::size_t in_range = last - first + 1;
    const std::size_t step = ceil_div(in_range, max_labels);
    std::vector<std::size_t> positions;
    positions.reserve(std::min(in_range, max_labels));
    // Rounds `first` up to a multiple of `step`. With positions 3 to 20 and at most 5 labels, step
    // is ceil(18 / 5) = 4 and the labels stand at 4, 8, 12, 16 and 20.
    for (std::size_t p = (first + step - 1) / step * step; p <= last; p += step)
        positions.push_back(p);
    return positions;
}

std::vector<AxisTick> labelled_ticks(double lo, double hi, const std::vector<std::string>& labels,
                                     std::size_t max_labels) {
    std::vector<AxisTick> ticks;
    for (const std::size_t p : labelled_positions(lo, hi, labels.size(), max_labels))
        ticks.push_back({static_cast<double>(p), labels[p]});
    return ticks;
}

std::size_t labels_that_fit(double length, double spacing) {
    if (!(spacing > 0) || !(length > spacing))
        return 1;
    return static_cast<std::size_t>(length / spacing);
}

std::vector<std::size_t> spaced_labels(const std::vector<double>& centres,
                                       const std::vector<double>& widths, double gap) {
    std::vector<std::size_t> kept;
    double last_right = 0;
    for (std::size_t i = 0; i < centres.size() && i < widths.size(); ++i) {
        const double left = centres[i] - widths[i] / 2;
        // The first label is kept wherever it starts, even left of 0, as last_right means nothing
        // until one is kept.
        if (!kept.empty() && left < last_right + gap)
            continue;
        kept.push_back(i);
        last_right = left + widths[i];
    }
    return kept;
}

}  // namespace rwd
