/*
 * Turns chart points into vertical runs of occupied pixel rows, one pixel column at a time.
 * Because the points come sorted by x, a single row buffer is enough: the loop marks rows in it,
 * and flush turns them into runs and empties it when the column changes and once more at the end.
 */
#include "curve/marker_runs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rwd {

std::vector<MarkerRun> marker_runs(const ChartPoints& points, const PlotView& view,
                                   std::size_t margin) {
    std::vector<MarkerRun> out;
    if (view.columns == 0 || view.rows == 0 || !(view.x.hi > view.x.lo) || !(view.y.hi > view.y.lo))
        return out;
    const PixelScale scale(view);
    const auto reach = static_cast<double>(margin);
    const double last_column = static_cast<double>(view.columns) + reach;
    // Rows -margin .. rows + margin - 1, shifted to start at 0.
    std::vector<std::uint8_t> held(view.rows + 2 * margin, 0);

    const auto flush = [&](double column) {
        const double x = scale.column_centre(column);
        for (std::size_t r = 0; r < held.size(); ++r) {
            if (!held[r])
                continue;
            std::size_t end = r;
            while (end < held.size() && held[end]) {
                held[end] = 0;
                ++end;
            }
            out.push_back({x, scale.row_centre(static_cast<double>(r) - reach),
                           scale.row_centre(static_cast<double>(end - 1) - reach)});
            // Entry end is either not held or past the buffer, so the loop's own increment may
            // step over it.
            r = end;
        }
    };

    // Starting one column beyond the margin leaves room for rounding in the conversions; the test
    // on c below drops the extra points.
    const auto first =
        std::lower_bound(points.x.begin(), points.x.end(), scale.column_centre(-reach - 1));
    double column = -reach - 1;
    bool any = false;
    for (auto i = static_cast<std::size_t>(first - points.x.begin()); i < points.x.size(); ++i) {
        const double c = scale.column(points.x[i]);
        if (c >= last_column)
            break;
        if (c < -reach || std::isnan(points.y[i]))
            continue;
        if (c != column && any) {
            flush(column);
            any = false;
        }
        column = c;
        // With a margin of 2 and 10 rows, held has 14 entries: row -2 lands on entry 0 and row 11
        // on entry 13, and flush takes the 2 off again.
        const double r = scale.row(points.y[i]) + reach;
        if (r >= 0 && r < static_cast<double>(held.size())) {
            held[static_cast<std::size_t>(r)] = 1;
            any = true;
        }
    }
    if (any)
        flush(column);
    return out;
}

}  // namespace rwd
