#include "curve/enrollment_chart.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "common/data/error.h"
#include "curve/dispensings.h"
#include "curve/ttd_columns.h"

namespace rwd {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDateMarginDays = 5;
constexpr double kSpanMargin = 0.05;

struct CellViewHash {
    std::size_t operator()(const CellView& c) const { return cell_hash(c); }
};
struct CellViewEqual {
    bool operator()(const CellView& a, const CellView& b) const { return cells_equal(a, b); }
};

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
    const double pad = *hi > *lo ? kSpanMargin * (*hi - *lo) : std::max(1.0, kSpanMargin * *hi);
    return {*lo - pad, *hi + pad};
}

const Column& date_column(const Table& agg_df, std::string_view name) {
    const Column& column = agg_df.column(name);
    for (std::size_t r = 0; r < column.size(); ++r) {
        if (column.kind(r) != Kind::DateTime && !column.is_missing(r))
            throw Error("la colonna '" + std::string(name) +
                        "' della tabella dei periodi non "
                        "contiene date");
    }
    return column;
}

}  // namespace

void ChartPoints::add(double px, double py) {
    x.push_back(px);
    y.push_back(py);
}

void ChartPoints::add_piece(double x0, double y0, double x1, double y1) {
    if (!x.empty())
        add(kNaN, kNaN);
    add(x0, y0);
    add(x1, y1);
}

EnrollmentChart enrollment_chart(const Table& df, const Table& agg_df, std::int64_t threshold) {
    const Column& dos = dispensing_dates(df);
    const Column& df_code = df.column("code");
    const Column& codes = agg_df.column(ttd_columns::code);
    const Column& first = date_column(agg_df, ttd_columns::dminT);
    const Column& last = date_column(agg_df, ttd_columns::dmaxT);
    const Column& diff_days = agg_df.column(ttd_columns::diff_days);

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

    const std::size_t n = codes.size();
    chart.position_range = {-1, static_cast<double>(n)};
    const CodeGroups groups = group_by_code(df_code);
    std::unordered_map<CellView, std::size_t, CellViewHash, CellViewEqual> group_of;
    group_of.reserve(groups.ids.count());
    for (std::size_t g = 0; g < groups.ids.count(); ++g)
        group_of.emplace(df_code.view(groups.ids.first_row[g]), g);

    Timelines& lines = chart.timelines;
    lines.first.reserve(n + 1);
    lines.segments_before.reserve(n + 1);
    lines.dates.reserve(dos.size());
    lines.colours.reserve(dos.size());
    lines.first.push_back(0);
    lines.segments_before.push_back(0);
    chart.codes.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<double>(i);
        chart.codes.push_back(cell_text(codes.cell(i)));

        const std::size_t from = lines.dates.size();
        if (const auto g = group_of.find(codes.view(i)); g != group_of.end()) {
            for (std::size_t k = groups.groups.start[g->second];
                 k < groups.groups.start[g->second + 1]; ++k) {
                const std::size_t r = groups.groups.rows[k];
                if (!dos.is_missing(r))
                    lines.dates.push_back(dos.datetime(r));
            }
        }
        std::sort(lines.dates.begin() + static_cast<std::ptrdiff_t>(from), lines.dates.end());
        const std::size_t count = lines.dates.size() - from;
        const std::size_t segments = count == 0 ? 0 : count - 1;
        for (std::size_t j = 0; j < count; ++j) {
            lines.colours.push_back(
                static_cast<std::uint8_t>(j < segments ? segment_colour(j, segments) : 0));
            if (j == 0)
                continue;
            const std::int64_t gap =
                floor_days_between(lines.dates[from + j - 1], lines.dates[from + j]);
            if (gap > threshold) {
                chart.gap_ends.push_back(from + j);
                chart.largest_excess = std::max(chart.largest_excess, gap - threshold);
            }
        }
        lines.first.push_back(lines.dates.size());
        lines.segments_before.push_back(lines.segments_before.back() + segments);

        if (!last.is_missing(i))
            chart.last_dates.add(x, chart_days(last.datetime(i)));
        if (!first.is_missing(i))
            chart.enrollment_curve.add(x, chart_days(first.datetime(i)));
        if (diff_days.kind(i) == Kind::Integer) {
            chart.spans.add(x, static_cast<double>(diff_days.integer(i)));
        }
    }
    chart.span_range = span_range(chart.spans.y);
    return chart;
}

GapMark gap_mark(const EnrollmentChart& chart, std::size_t position, std::size_t end) {
    const std::vector<DateTime>& dates = chart.timelines.dates;
    const double y = chart_days(dates[end]);
    const std::int64_t gap = floor_days_between(dates[end - 1], dates[end]);
    return {static_cast<double>(position), y + kCrossAboveEnd, y + kExcessAboveEnd,
            fmt::format("+{}", gap - chart.threshold)};
}

}  // namespace rwd
