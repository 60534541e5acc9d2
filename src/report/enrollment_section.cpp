/*
 * Builds the report's enrolment section: one paragraph of text followed by one chart. The chart
 * lays a band, spanning the first to the last dispensing dates, and a line of first dispensings
 * over the same horizontal range. Both are reduced to the same number of columns, so the amount
 * drawn depends on the page and not on how many patients there are. The patient count in the text
 * passes through the small-cell rule before it is written.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "report/report_sections.h"

namespace rwd {
namespace {

// Columns across the chart: about one per 0.2 mm of a page-wide plot, finer than print shows.
constexpr std::size_t kColumns = 800;

// Per column of positions, from the earliest first dispensing to the latest last one: where
// the column's patients were under treatment.
ReportSeries coverage_band(const EnrollmentChart& chart) {
    // The colour and legend name are fixed here; x, y and y2 start empty and grow together, one
    // entry per column that has data.
    ReportSeries band{ReportSeries::Kind::Band, "Periodo di trattamento", "#aec7e8", {}, {}, {}};
    const double lo = chart.position_range.lo, hi = chart.position_range.hi;
    const double width = (hi - lo) / kColumns;
    // NaN marks a column that no point has reached yet, so the first point sets both bounds and
    // later ones can only widen them.
    std::vector<double> low(kColumns, NAN), high(kColumns, NAN);
    const auto widen = [&](const ChartPoints& points) {
        for (std::size_t i = 0; i < points.x.size(); ++i) {
            if (std::isnan(points.x[i]) || std::isnan(points.y[i]))
                continue;
            // With a range of 0 to 1600 each column is 2 wide, so x = 5 falls in column 2. The
            // point at x = 1600 would give index 800, one past the end, and is clamped to 799; a
            // position below the range goes to column 0.
            const auto c = std::min(
                kColumns - 1,
                static_cast<std::size_t>(std::max(0.0, std::floor((points.x[i] - lo) / width))));
            low[c] = std::isnan(low[c]) ? points.y[i] : std::min(low[c], points.y[i]);
            high[c] = std::isnan(high[c]) ? points.y[i] : std::max(high[c], points.y[i]);
        }
    };
    // Both sets of dates feed the same bounds, so each column runs from the earliest to the latest
    // date found in either.
    widen(chart.enrollment_curve);
    widen(chart.last_dates);
    for (std::size_t c = 0; c < kColumns; ++c) {
        // A column without points adds nothing, so the band never carries a NaN.
        if (std::isnan(low[c]))
            continue;
        // The band's point sits at the middle of its column: column 2 of width 2, starting from 0,
        // gives x = 5.
        band.x.push_back(lo + (static_cast<double>(c) + 0.5) * width);
        band.y.push_back(low[c]);
        band.y2.push_back(high[c]);
    }
    return band;
}

}  // namespace

ReportSection enrollment_section(const EnrollmentChart& chart, std::size_t patients,
                                 const SmallCells& rule) {
    ReportSection section{"Curva di arruolamento", {}};
    std::string projection = chart.projection;
    // Line breaks in the projection text become spaces so that it runs on as part of the
    // paragraph; the copy is needed because the chart is const.
    std::replace(projection.begin(), projection.end(), '\n', ' ');
    section.blocks.push_back(ReportParagraph{
        fmt::format("Ogni paziente è una posizione sull'asse orizzontale, in ordine di prima "
                    "dispensazione; la curva nera è la data della prima dispensazione, l'area "
                    "azzurra va dalla prima all'ultima. Pazienti: {}. {}",
                    rule.count_text(static_cast<std::int64_t>(patients)), projection),
        rule.is_small(static_cast<std::int64_t>(patients)), false});
    ReportFigure figure{{}, false};
    ReportChart& plot = figure.chart;
    plot.title = "Curva di arruolamento";
    plot.height_mm = 95;
    plot.x = value_axis("Pazienti", chart.position_range.lo, chart.position_range.hi);
    plot.y = {"Data di dispensazione", chart.date_range.lo, chart.date_range.hi, {}, {}};
    // Ticks and labels are added in pairs, which keeps one label per tick.
    for (const AxisTick& tick : chart.date_ticks) {
        plot.y.ticks.push_back(tick.position);
        plot.y.labels.push_back(tick.label);
    }
    plot.series.push_back(coverage_band(chart));
    ReportSeries curve{ReportSeries::Kind::Line, "Prima dispensazione", "#000000", {}, {}, {}};
    thin_to_columns(chart.enrollment_curve.x, chart.enrollment_curve.y, chart.position_range.lo,
                    chart.position_range.hi, kColumns, curve.x, curve.y);
    plot.series.push_back(std::move(curve));
    // `plot` refers to the chart inside `figure`, so everything must be set on it before this
    // move.
    section.blocks.push_back(std::move(figure));
    return section;
}

}  // namespace rwd
