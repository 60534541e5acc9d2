/*
 * Prepares chart geometry: axes with round, labelled ticks, and long lines reduced to what a given
 * number of columns can show. Both functions work in data units only and know nothing of the page.
 */
#include "report/report_chart.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace rwd {

ReportAxis value_axis(std::string title, double lo, double hi, int count) {
    ReportAxis axis{std::move(title), lo, hi, {}, {}};
    // An empty, reversed or NaN range, or a count below 1, gives an axis without ticks and keeps
    // the loops below from running on a meaningless step.
    if (!(hi > lo) || count < 1)
        return axis;
    const double raw = (hi - lo) / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double factor = 1;
    // Takes the first round step not below the raw one. For 0 to 1.05 with count 5, raw is 0.21
    // and power 0.1; 0.2 is too small, so the step is 0.25, with ticks from 0.00 to 1.00. The
    // tolerance stops rounding error from pushing an exact match to the next factor.
    for (const double f : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        factor = f;
        if (f * power >= raw * (1 - 1e-9))
            break;
    }
    const double step = factor * power;
    // The fewest decimals that write the step exactly.
    int decimals = 0;
    while (decimals < 9 && std::abs(step * std::pow(10.0, decimals) -
                                    std::round(step * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    const double first = std::ceil(lo / step - 1e-9);
    for (double i = first; i * step <= hi + step * 1e-9; ++i) {
        // ceil can yield negative zero, which would be labelled "-0"; multiplying by i also avoids
        // adding up rounding errors.
        const double tick = i == 0 ? 0.0 : i * step;
        axis.ticks.push_back(tick);
        axis.labels.push_back(fmt::format("{:.{}f}", tick, decimals));
    }
    return axis;
}

void thin_to_columns(const std::vector<double>& x, const std::vector<double>& y, double lo,
                     double hi, std::size_t columns, std::vector<double>& out_x,
                     std::vector<double>& out_y) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero width, from no columns or an empty range, treats each unbroken run as a single column.
    const double width = columns > 0 && hi > lo ? (hi - lo) / static_cast<double>(columns) : 0;
    std::size_t i = 0;
    while (i < x.size()) {
        if (std::isnan(x[i]) || std::isnan(y[i])) {
            out_x.push_back(nan);
            out_y.push_back(nan);
            ++i;
            continue;
        }
        // The run of points in the same column, up to a break.
        const double column = width > 0 ? std::floor((x[i] - lo) / width) : 0;
        std::size_t end = i;
        std::size_t low = i, high = i;
        while (end < x.size() && !std::isnan(x[end]) && !std::isnan(y[end]) &&
               (width > 0 ? std::floor((x[end] - lo) / width) : 0) == column) {
            if (y[end] < y[low])
                low = end;
            if (y[end] > y[high])
                high = end;
            ++end;
        }
        // The indices are in ascending order, so repeats are adjacent and comparing with the last
        // one is enough. Values 5, 2, 7, 9, 4 keep 5, 2, 9, 4.
        std::size_t kept[] = {i, std::min(low, high), std::max(low, high), end - 1};
        std::size_t last = std::numeric_limits<std::size_t>::max();
        for (const std::size_t k : kept) {
            if (k == last)
                continue;
            out_x.push_back(x[k]);
            out_y.push_back(y[k]);
            last = k;
        }
        i = end;
    }
}

}  // namespace rwd
