#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "curve/enrollment_chart.h"
#include "curve/plot_view.h"
#include "curve/segment_lookup.h"

namespace rwd {

// Every timeline of a range of positions as drawn when each patient has pixels of its own.
struct ChartDetail {
    PositionRange positions;
    ChartPoints lead_ins;
    std::array<ChartPoints, kTableau20.size()> segments;  // by palette number
    std::vector<GapMark> gap_marks;
    SegmentLookup hover;
};

// Lead-ins, segments, gap marks and hover targets of the patients at `positions`.
ChartDetail chart_detail(const EnrollmentChart& chart, PositionRange positions);

// The positions to draw in full for a view: those in view and as many again on each side,
// so that a short pan needs nothing new. Only while the patients in view fit the pixels:
// at most one per pixel column and at most one segment per kPixelsPerSegment pixels;
// otherwise none, and the view shows the reduced picture.
inline constexpr std::size_t kPixelsPerSegment = 4;
std::optional<PositionRange> detail_range(const EnrollmentChart& chart, const PlotView& view);

}  // namespace rwd
