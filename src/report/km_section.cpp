/*
 * Turns a Kaplan–Meier estimate and its gap sweep into a report section: counts, median, curve,
 * values at the marked months and a sensitivity table. The stop time, the first step with too few
 * patients at risk, is computed once and handed to both the figure and the marks table, so they
 * end at the same point. Counts go through the small-cell rule, and figures derived from hidden
 * counts are replaced by a fixed mark. Each block also carries a flag telling whether something in
 * it was held back.
 */
#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "curve/km_view.h"
#include "report/protected_tables.h"
#include "report/report_sections.h"

namespace rwd {
namespace {

constexpr const char* kCurveColour = "#1f77b4";
constexpr const char* kBandColour = "#c6dbef";

// Hiding is tested first, so a hidden value that was never reached shows the same mark as any
// other hidden one. "n.r." appears only for a missing value that may be shown.
std::string months_or_hidden(const std::optional<double>& months, bool hidden) {
    if (hidden)
        return kHiddenFigure;
    return months ? fmt::format("{:.1f}", *months) : "n.r.";
}

// Survival is held as a fraction: 0.873 becomes "87.3%". A missing value that isn't hidden reads
// "n.d.".
std::string percent_or_hidden(const std::optional<double>& survival, bool hidden) {
    if (hidden)
        return kHiddenFigure;
    return survival ? fmt::format("{:.1f}%", *survival * 100) : "n.d.";
}

// Keeps a line held from each point to the next only before `stop`, holding the last value
// up to it.
void cut_at(std::vector<double>& x, std::vector<std::vector<double>*> ys, double stop) {
    // With x = 0, 3, 7, y = 1, 0.9, 0.8 and a stop at 7, the first two points are kept and (7,
    // 0.9) is added. The drop to 0.8 at the stop itself is therefore not drawn. x must be in
    // ascending order, and each y must be as long as x.
    std::size_t keep = 0;
    while (keep < x.size() && x[keep] < stop)
        ++keep;
    x.resize(keep);
    for (std::vector<double>* y : ys)
        y->resize(keep);
    // Without a kept point there is no value to hold up to the stop, and back() on an empty vector
    // would be undefined.
    if (keep == 0)
        return;
    x.push_back(stop);
    for (std::vector<double>* y : ys)
        y->push_back(y->back());
}

ReportParagraph counts_paragraph(const KaplanMeier& km, const SmallCells& rule) {
    const std::array<Cell, 4> shown = km_counts_shown(km, rule);
    // count_cell leaves a shown count as a number and turns any other into text, so one text cell
    // is enough to tell that something is hidden.
    const bool hides = std::any_of(shown.begin(), shown.end(),
                                   [](const Cell& c) { return c.kind() == Kind::Text; });
    if (!hides)
        return {km_counts_line(km), false, false};
    return {fmt::format("Pazienti: {} · Eventi: {} · Censurati: {} · Esclusi (senza date): {}",
                        cell_text(shown[0]), cell_text(shown[1]), cell_text(shown[2]),
                        cell_text(shown[3])),
            true, false};
}

ReportParagraph median_paragraph(const KaplanMeier& km, const SmallCells& rule) {
    // The three flags are independent: the median can be shown while its upper limit, falling past
    // the stop, is hidden.
    const auto [median, lower, upper] = km_median_hidden(km, rule);
    if (!median && !lower && !upper)
        return {km_median_line(km.median), false, true};
    return {fmt::format(
                "Mediana TTD: {} mesi (IC 95%: {}–{})", months_or_hidden(km.median.months, median),
                months_or_hidden(km.median.lower, lower), months_or_hidden(km.median.upper, upper)),
            true, true};
}

ReportFigure km_figure(const KaplanMeier& km, const std::optional<double>& stop,
                       const SmallCells& rule) {
    KmChart chart = km_chart(km);
    ReportFigure figure{{}, false};
    ReportChart& plot = figure.chart;
    plot.title = "Persistenza in trattamento (Kaplan–Meier, IC 95%)";
    // The cut must come before the series below, which copy the chart's vectors as they are at
    // that point.
    if (stop) {
        cut_at(chart.step_x, {&chart.step_y}, *stop);
        cut_at(chart.band_x, {&chart.band_lower, &chart.band_upper}, *stop);
        std::vector<double> x, y;
        for (std::size_t i = 0; i < chart.censor_x.size(); ++i) {
            // Strictly before the stop, as in cut_at: a censoring mark exactly at the stop is
            // dropped.
            if (chart.censor_x[i] < *stop) {
                x.push_back(chart.censor_x[i]);
                y.push_back(chart.censor_y[i]);
            }
        }
        chart.censor_x = std::move(x);
        chart.censor_y = std::move(y);
        figure.hides = true;
    }
    plot.x = {"Mesi", chart.x_range.first, chart.x_range.second, chart.ticks, chart.tick_labels};
    plot.y = value_axis("S(t)", 0, 1.05, 5);
    ReportSeries band{ReportSeries::Kind::Band, "IC 95%",        kBandColour, chart.band_x,
                      chart.band_lower,         chart.band_upper};
    // Values hold from one x to the next, which is what lets cut_at carry the last value flat up
    // to the stop.
    band.steps = true;
    ReportSeries curve{
        ReportSeries::Kind::Line, "S(t)", kCurveColour, chart.step_x, chart.step_y, {}};
    curve.steps = true;
    plot.series.push_back(std::move(band));
    plot.series.push_back(std::move(curve));
    plot.series.push_back({ReportSeries::Kind::Crosses,
                           "Censurati",
                           kCurveColour,
                           chart.censor_x,
                           chart.censor_y,
                           {}});
    // The marker would give away on the axis the very median that the paragraph hides, so both
    // follow the same flag.
    if (chart.median && !km_median_hidden(km, rule)[0])
        plot.marker_x = chart.median;
    plot.under_axis_title = "A rischio";
    // Numbers at risk are listed for every mark, even past the stop, each under the rule by
    // itself; one small number is enough to flag the figure.
    for (const KmMark& mark : km.marks) {
        plot.under_axis.push_back(rule.count_text(mark.at_risk));
        figure.hides = figure.hides || rule.is_small(mark.at_risk);
    }
    return figure;
}

ReportTable marks_table(const KaplanMeier& km, const std::optional<double>& stop,
                        const SmallCells& rule) {
    ReportTable table{
        "Valori ai mesi", {"Mese", "A rischio", "Eventi cumulati", "S(t)", "IC 95%"}, {}, false};
    for (const KmMark& mark : km.marks) {
        // `hidden` covers the survival figures: all rows when the estimate has too few patients,
        // otherwise the rows from the stop on. With a stop at 12, month 6 keeps its figures and
        // month 12 loses them.
        const bool hidden = rule.is_small(km.n) || (stop && mark.month >= *stop);
        // `small` concerns only the two counts, which count_text already replaces; it serves to
        // set the table's flag and doesn't hide the survival figures.
        const bool small = rule.is_small(mark.at_risk) || rule.is_small(mark.events_cum);
        table.rows.push_back({fmt::format("{}", mark.month), rule.count_text(mark.at_risk),
                              rule.count_text(mark.events_cum),
                              percent_or_hidden(mark.value.survival, hidden),
                              hidden ? std::string(kHiddenFigure)
                                     : percent_or_hidden(mark.value.lower, false) + "–" +
                                           percent_or_hidden(mark.value.upper, false)});
        table.hides = table.hides || hidden || small;
    }
    return table;
}

ReportTable sweep_report_table(const std::vector<SweepRow>& sweep, const SmallCells& rule) {
    ReportTable table{"Sensibilità al gap", {}, {}, false};
    for (const char* heading : kSweepHeadings)
        table.headings.push_back(heading);
    const auto texts = sweep_rows_text(sweep);
    for (std::size_t r = 0; r < sweep.size(); ++r) {
        const SweepRow& row = sweep[r];
        // Events and patients without one add up to n, so they are judged together. With n = 100
        // and 97 events, showing both would reveal the other 3.
        const std::int64_t parts[] = {row.events, row.n - row.events};
        const std::vector<CountShown> shown = rule.protect_line(parts);
        std::vector<std::string> cells(texts[r].begin(), texts[r].end());
        // Cell 0, the gap, stays. Cells 1 and 2 are the counts, and from 3 on come the figures
        // computed from them. A row that hides nothing keeps its ready-made texts.
        if (rule.is_small(row.n) || hides_any(shown)) {
            cells[1] = rule.count_text(row.n);
            cells[2] = rule.text(row.events, shown[0]);
            for (std::size_t c = 3; c < cells.size(); ++c)
                cells[c] = kHiddenFigure;
            table.hides = true;
        }
        table.rows.push_back(std::move(cells));
    }
    return table;
}

}  // namespace

ReportSection km_section(const KaplanMeier& km, const std::vector<SweepRow>& sweep,
                         long long gapTTD, const SmallCells& rule) {
    ReportSection section{km_title(gapTTD), {}};
    section.blocks.push_back(counts_paragraph(km, rule));
    if (const auto note = km_none_censored_note(km))
        section.blocks.push_back(ReportParagraph{*note, false, false});
    // An empty stop means that no step falls below the threshold: the curve is drawn whole and the
    // paragraph about its end is left out.
    const std::optional<double> stop = km_stop_time(km, rule);
    section.blocks.push_back(median_paragraph(km, rule));
    if (stop) {
        section.blocks.push_back(ReportParagraph{
            fmt::format("La curva e la sua banda si fermano a {:.1f} mesi: da lì in poi i "
                        "pazienti a rischio sono meno di {}.",
                        *stop, rule.threshold()),
            true, false});
    }
    section.blocks.push_back(km_figure(km, stop, rule));
    section.blocks.push_back(marks_table(km, stop, rule));
    section.blocks.push_back(sweep_report_table(sweep, rule));
    return section;
}

}  // namespace rwd
