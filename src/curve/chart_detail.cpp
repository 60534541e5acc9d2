/*
 * Decides whether a view is sparse enough to draw patient by patient, and builds that drawing.
 * detail_range picks the positions, and chart_detail walks their dates through the offsets in
 * Timelines::first, where patient p owns indices first[p] up to first[p + 1]. Positions are
 * half-open ranges throughout.
 */
#include "curve/chart_detail.h"

#include <algorithm>
#include <cmath>

#include "curve/chart_ticks.h"

namespace rwd {

ChartDetail chart_detail(const EnrollmentChart& chart, PositionRange positions) {
    const Timelines& lines = chart.timelines;
    ChartDetail out;
    out.positions = positions;
    std::vector<SegmentTarget> targets;
    targets.reserve(lines.segments(positions.from, positions.to));
    for (std::size_t p = positions.from; p < positions.to; ++p) {
        const auto x = static_cast<double>(p);
        const std::size_t first = lines.first[p];
        const std::size_t end = lines.first[p + 1];
        // Without dates, dates[first] would belong to a later patient or lie past the end.
        if (first == end)
            continue;
        out.lead_ins.add_piece(x, chart.date_range.lo, x, chart_days(lines.dates[first]));
        for (std::size_t k = first; k + 1 < end; ++k) {
            out.segments[lines.colours[k]].add_piece(x, chart_days(lines.dates[k]), x,
                                                     chart_days(lines.dates[k + 1]));
            targets.push_back({p, lines.dates[k], lines.dates[k + 1]});
        }
    }

    // The binary search relies on gap_ends being in ascending order; its values are indices into
    // the dates.
    auto gap =
        std::lower_bound(chart.gap_ends.begin(), chart.gap_ends.end(), lines.first[positions.from]);
    std::size_t p = positions.from;
    for (; gap != chart.gap_ends.end() && *gap < lines.first[positions.to]; ++gap) {
        // Both sequences ascend, so p only moves forward, and the bound on *gap keeps it below
        // positions.to.
        while (lines.first[p + 1] <= *gap)
            ++p;
        out.gap_marks.push_back(gap_mark(chart, p, *gap));
    }

    std::vector<std::string> codes(
        chart.codes.begin() + static_cast<std::ptrdiff_t>(positions.from),
        chart.codes.begin() + static_cast<std::ptrdiff_t>(positions.to));
    out.hover = SegmentLookup(std::move(codes), std::move(targets), positions.from);
    return out;
}

std::optional<PositionRange> detail_range(const EnrollmentChart& chart, const PlotView& view) {
    const std::size_t patients = chart.timelines.patients();
    const PositionRange shown = positions_in_view(view, patients);
    if (shown.size() > view.columns ||
        chart.timelines.segments(shown.from, shown.to) * kPixelsPerSegment >
            view.columns * view.rows)
        return std::nullopt;
    // One view's width on each side, counted in positions, whole patients or not.
    const auto side = static_cast<std::size_t>(std::ceil(std::max(0.0, view.x.hi - view.x.lo))) + 1;
    // The size is unsigned, so the subtraction is capped: a view from 2 to 12.5 gives side 12, and
    // from = 2 becomes 0 instead of wrapping round.
    return PositionRange{shown.from - std::min(shown.from, side),
                         std::min(patients, shown.to + side)};
}

}  // namespace rwd
