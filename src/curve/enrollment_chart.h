#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/data/datetime.h"
#include "common/data/table.h"
#include "curve/chart_ticks.h"
#include "curve/segment_colours.h"
#include "curve/span_table.h"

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

    bool operator==(const ChartRange&) const = default;
};

// Where a gap mark's texts stand above the end of its segment, in days.
inline constexpr double kCrossAboveEnd = 0.5;
inline constexpr double kExcessAboveEnd = 0.2;

// The "X" and "+{excess}" at the upper end of a segment longer than the threshold.
struct GapMark {
    double position;
    double cross_y;   // baseline of "X", left-aligned at the position
    double excess_y;  // baseline of the excess text, right-aligned at the position
    std::string excess;
    std::int64_t excess_days = 0;  // the number the excess text shows
};

// Each patient's dated dispensings, patient after patient in position order and sorted
// within a patient: the index from which the drawing of any range of positions is made
// without walking the others.
struct Timelines {
    std::vector<DateTime> dates;
    // Per date, the palette number of the segment that starts at it (unused for a patient's
    // last date): computed once, as a pan redraws millions of segments.
    std::vector<std::uint8_t> colours;
    std::vector<std::size_t> first;            // patient i's dates: [first[i], first[i + 1])
    std::vector<std::size_t> segments_before;  // segments of the patients before i

    std::size_t patients() const { return first.empty() ? 0 : first.size() - 1; }
    // Segments of the patients at positions [from, to).
    std::size_t segments(std::size_t from, std::size_t to) const {
        return segments_before[to] - segments_before[from];
    }
};

// Everything the enrollment chart shows, in chart units: x is the patient's position
// (0, 1, ... in span table order), y on the date axis is chart days (chart_ticks.h),
// y on the second axis days of treatment. The timelines, their segments, gap marks and
// hover targets are drawn from `timelines` for the range in view (chart_detail.h,
// reduced_picture.h).
struct EnrollmentChart {
    std::string projection;  // "Max DOS + Soglia:\n{date}"
    ChartRange date_range;   // earliest dos - 5 days to latest dos + 5 days
    std::vector<AxisTick> date_ticks;
    ChartRange position_range;
    std::vector<std::string> codes;  // the code of each position, as text
    std::int64_t threshold = 0;
    std::string threshold_text;  // "Soglia applicata: {threshold} gg"
    Timelines timelines;
    // The date index (into timelines.dates) of the end of each segment longer than the
    // threshold, in position order.
    std::vector<std::size_t> gap_ends;
    std::int64_t largest_excess = 0;  // of all gap marks; 0 without any
    ChartPoints last_dates;           // (position, dmaxT)
    ChartPoints enrollment_curve;     // (position, dminT)
    ChartPoints spans;                // (position, diff_days), second axis
    ChartRange span_range;            // the second axis: the spans with a 5% margin
};

// The chart of a dispensing table (`code`, converted `dos`) with the given gap threshold
// (days), its patients in the table's span order (span_table.h). The date range and the
// projection count every row of df, rows without a code included. A table without any
// dated dispensing, or dates that would leave the years 1 to 9999, cannot be drawn: Error.
EnrollmentChart enrollment_chart(const Table& df, const SpanOrder& patients,
                                 std::int64_t threshold);

// The gap mark at the upper end of a marked segment ending at timelines.dates[end] of the
// patient at `position`.
GapMark gap_mark(const EnrollmentChart& chart, std::size_t position, std::size_t end);

}  // namespace rwd
