/*
 * Turns a dispensing table and a patient order into the numbers, texts and index arrays a drawing
 * needs. enrollment_chart checks the input, takes the date axis from every dated row, builds the
 * flat timelines, then walks them patient by patient for gap marks and span points. Only the index
 * of each marked segment's end is stored; gap_mark works out the text and place of a single mark
 * from the timelines when asked. Input that cannot be drawn ends in an Error, not in a partial
 * chart.
 */
#include "curve/enrollment_chart.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

#include "common/data/error.h"
#include "common/data/key_index.h"
#include "curve/dispensings.h"

namespace rwd {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDateMarginDays = 5;
constexpr double kSpanMargin = 0.05;

// `what` opens the error message, so callers pass the subject of the sentence.
DateTime shifted(DateTime t, double days, const char* what) {
    const std::optional<DateTime> out = t.plus_days(days);
    if (!out)
        throw Error(std::string(what) + " fuori dagli anni 1-9999");
    return *out;
}

struct DateExtent {
    DateTime earliest;
    DateTime latest;
};

DateExtent date_extent(const Column& dos) {
    std::optional<DateExtent> extent;
    for (std::size_t r = 0; r < dos.size(); ++r) {
        if (dos.is_missing(r))
            continue;
        const DateTime d = dos.datetime(r);
        if (!extent) {
            extent = DateExtent{d, d};
        } else {
            extent->earliest = std::min(extent->earliest, d);
            extent->latest = std::max(extent->latest, d);
        }
    }
    if (!extent)
        throw Error("nessuna dispensazione con una data in 'dos': il grafico non si può disegnare");
    return *extent;
}

ChartRange span_range(const std::vector<double>& spans) {
    if (spans.empty())
        return {0, 1};
    const auto [lo, hi] = std::minmax_element(spans.begin(), spans.end());
    // Equal spans have no width to take 5% of, so the padding then comes from the value and is at
    // least one day. Spans from 0 to 200 give -10 to 210; spans that are all 100 give 95 to 105;
    // spans that are all 0 give -1 to 1.
    const double pad = *hi > *lo ? kSpanMargin * (*hi - *lo) : std::max(1.0, kSpanMargin * *hi);
    return {*lo - pad, *hi + pad};
}

// Each patient's dated dispensings, patients in span order and dates sorted. The dates
// are scattered in table order, reading the table once front to back: gathering each
// patient's rows instead jumps about ten million rows at random.
Timelines timelines(const Column& dos, const SpanOrder& patients) {
    const std::size_t n = patients.order.size();
    // The inverse of `order`, from patient id to position. It needs `order` to hold each id from 0
    // to n - 1 once.
    std::vector<std::uint32_t> position(n);
    for (std::size_t i = 0; i < n; ++i)
        position[patients.order[i]] = static_cast<std::uint32_t>(i);

    Timelines lines;
    lines.first.assign(n + 1, 0);
    for (std::size_t r = 0; r < dos.size(); ++r) {
        const std::uint32_t id = patients.ids.of_row[r];
        // Counts are stored one slot late so that the running sum turns them into start offsets:
        // counts of 2, 0 and 3 stand as 0, 2, 0, 3 and become 0, 2, 2, 5.
        if (id != KeyIndex::kNone && !dos.is_missing(r))
            ++lines.first[position[id] + 1];
    }
    std::partial_sum(lines.first.begin(), lines.first.end(), lines.first.begin());
    lines.dates.resize(lines.first[n]);
    // One write cursor per patient, copied because `first` must keep the starts. The loop below
    // has to skip exactly the rows the counting loop skipped, or one patient's dates would run
    // into the next one's.
    std::vector<std::size_t> next(lines.first.begin(), lines.first.end() - 1);
    for (std::size_t r = 0; r < dos.size(); ++r) {
        const std::uint32_t id = patients.ids.of_row[r];
        if (id != KeyIndex::kNone && !dos.is_missing(r))
            lines.dates[next[position[id]]++] = dos.datetime(r);
    }

    lines.colours.resize(lines.dates.size());
    lines.segments_before.resize(n + 1);
    lines.segments_before[0] = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto from = lines.dates.begin() + static_cast<std::ptrdiff_t>(lines.first[i]);
        const auto to = lines.dates.begin() + static_cast<std::ptrdiff_t>(lines.first[i + 1]);
        if (!std::is_sorted(from, to))
            std::sort(from, to);
        const std::size_t count = lines.first[i + 1] - lines.first[i];
        // The count is unsigned, so a patient without dates needs its own case: 0 - 1 would wrap
        // to a huge number.
        const std::size_t segments = count == 0 ? 0 : count - 1;
        for (std::size_t j = 0; j < count; ++j) {
            lines.colours[lines.first[i] + j] =
                static_cast<std::uint8_t>(j < segments ? segment_colour(j, segments) : 0);
        }
        lines.segments_before[i + 1] = lines.segments_before[i] + segments;
    }
    return lines;
}

}  // namespace

void ChartPoints::add(double px, double py) {
    x.push_back(px);
    y.push_back(py);
}

void ChartPoints::add_piece(double x0, double y0, double x1, double y1) {
    // The break goes before every piece but the first, so pieces alone leave no NaN point at
    // either end.
    if (!x.empty())
        add(kNaN, kNaN);
    add(x0, y0);
    add(x1, y1);
}

EnrollmentChart enrollment_chart(const Table& df, const SpanOrder& patients,
                                 std::int64_t threshold) {
    const Column& dos = dispensing_dates(df);
    const Column& df_code = df.column("code");
    // timelines() reads `of_row` by table row, so an order made from a table of another length
    // must be refused before that.
    if (patients.ids.of_row.size() != df.row_count())
        throw Error("l'ordine dei pazienti non è quello della tabella: caricare di nuovo il file");

    EnrollmentChart chart;
    const DateExtent extent = date_extent(dos);
    const DateTime projection =
        shifted(extent.latest, static_cast<double>(threshold), "la data di proiezione");
    chart.projection = "Max DOS + Soglia:\n" + projection.format("%d/%m/%Y");
    chart.date_range = {
        chart_days(shifted(extent.earliest, -kDateMarginDays, "l'inizio dell'asse delle date")),
        chart_days(shifted(extent.latest, kDateMarginDays, "la fine dell'asse delle date"))};
    chart.date_ticks = six_monthly_ticks(chart.date_range.lo, chart.date_range.hi);
    chart.threshold = threshold;
    chart.threshold_text = "Soglia applicata: " + std::to_string(threshold) + " gg";

    const std::size_t n = patients.order.size();
    chart.position_range = {-1, static_cast<double>(n)};
    chart.timelines = timelines(dos, patients);
    const Timelines& lines = chart.timelines;
    chart.codes.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<double>(i);
        const std::uint32_t id = patients.order[i];
        chart.codes.push_back(cell_text(df_code.cell(patients.ids.first_row[id])));
        // Starting at the second date leaves patients with no date or one date without gaps. The
        // comparison is strict: with a threshold of 60, a gap of 60 days is not marked, while one
        // of 75 is, with an excess of 15.
        for (std::size_t k = lines.first[i] + 1; k < lines.first[i + 1]; ++k) {
            const std::int64_t gap = floor_days_between(lines.dates[k - 1], lines.dates[k]);
            if (gap > threshold) {
                chart.gap_ends.push_back(k);
                chart.largest_excess = std::max(chart.largest_excess, gap - threshold);
            }
        }
        // A patient without dates keeps its position and code but adds no point, so an index into
        // these points is not a position; read x for that.
        if (const PatientSpan& span = patients.spans[id]; span.first) {
            chart.last_dates.add(x, chart_days(*span.last));
            chart.enrollment_curve.add(x, chart_days(*span.first));
            chart.spans.add(x, static_cast<double>(floor_days_between(*span.first, *span.last)));
        }
    }
    chart.span_range = span_range(chart.spans.y);
    return chart;
}

// `end` must not be a patient's first date, since the date before it is read as the segment's
// start. The entries of `gap_ends` meet this.
GapMark gap_mark(const EnrollmentChart& chart, std::size_t position, std::size_t end) {
    const std::vector<DateTime>& dates = chart.timelines.dates;
    const double y = chart_days(dates[end]);
    const std::int64_t gap = floor_days_between(dates[end - 1], dates[end]);
    const std::int64_t excess = gap - chart.threshold;
    return {static_cast<double>(position), y + kCrossAboveEnd, y + kExcessAboveEnd,
            fmt::format("+{}", excess), excess};
}

}  // namespace rwd
