#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/data/table.h"
#include "curve/chart_ticks.h"
#include "curve/segment_colours.h"
#include "curve/segment_lookup.h"

namespace rwd {

// Points of a chart; a NaN point breaks the line into pieces, so many short lines
// are drawn as one.
struct ChartPoints {
    std::vector<double> x;
    std::vector<double> y;

    void add(double px, double py);
    // A line of its own from (x0, y0) to (x1, y1).
    void add_piece(double x0, double y0, double x1, double y1);
};

struct ChartRange {
    double lo;
    double hi;
};

// The "X" and "+{excess}" at the upper end of a segment longer than the threshold.
struct GapMark {
    double position;
    double cross_y;   // baseline of "X", left-aligned at the position
    double excess_y;  // baseline of the excess text, right-aligned at the position
    std::string excess;
};

// Everything the enrollment chart shows, in chart units: x is the patient's position
// (0, 1, ... in span table order), y on the date axis is chart days (chart_ticks.h),
// y on the second axis days of treatment.
struct EnrollmentChart {
    std::string projection;  // "Max DOS + Soglia:\n{date}"
    ChartRange date_range;   // earliest dos - 5 days to latest dos + 5 days
    std::vector<AxisTick> date_ticks;
    ChartRange position_range;
    std::vector<std::string> codes;  // the code of each position, as text
    std::string threshold_text;      // "Soglia applicata: {threshold} gg"
    ChartPoints lead_ins;
    std::array<ChartPoints, kTableau20.size()> segments;  // by palette number
    std::vector<GapMark> gap_marks;
    ChartPoints last_dates;        // (position, dmaxT)
    ChartPoints enrollment_curve;  // (position, dminT)
    ChartPoints spans;             // (position, diff_days), second axis
    ChartRange span_range;         // the second axis: the spans with a 5% margin
    SegmentLookup hover;
};

// The chart of a dispensing table (`code`, converted `dos`) and its span table with
// the given gap threshold (days). The date range and the projection count every row
// of df, rows without a code included. A table without any dated dispensing, or
// dates that would leave the years 1 to 9999, cannot be drawn: Error.
EnrollmentChart enrollment_chart(const Table& df, const Table& agg_df, std::int64_t threshold);

}  // namespace rwd
