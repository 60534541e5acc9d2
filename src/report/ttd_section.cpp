/*
 * Builds the TTD section: a paragraph on the xKM point, the table of the marks and the chart of
 * their percentages. The table comes first because its loop asks ttd_mark_shown about each mark
 * and records the answer; the chart loop then reads that record, so a percentage hidden in the
 * table is not drawn in the chart either.
 */
#include <fmt/format.h>

#include "curve/ttd_columns.h"
#include "curve/ttd_view.h"
#include "report/protected_tables.h"
#include "report/report_sections.h"

namespace rwd {
namespace {

constexpr const char* kClosedColour = "#ff0000";
constexpr const char* kOpenColour = "#008000";

}  // namespace

ReportSection ttd_section(const Table& results_df, const TtdInputs& inputs,
                          const SmallCells& rule) {
    ReportSection section{ttd_heading(inputs.gapTTD), {}};
    section.blocks.push_back(ReportParagraph{
        fmt::format("Punto xKM: {} (data di chiusura {} meno il gap di {} giorni); ciclo medio "
                    "{} giorni.",
                    punto_xkm(inputs).format("%d/%m/%Y"), inputs.dchius.format("%d/%m/%Y"),
                    inputs.gapTTD, inputs.mciclo),
        false, false});

    const Column& mese = results_df.column(ttd_columns::Mese);
    const Column& totale = results_df.column(ttd_columns::Totale);
    const Column& chiusi = results_df.column(ttd_columns::Chiusi);
    const auto texts = ttd_table_rows(results_df);
    ReportTable table{"Pazienti chiusi e aperti ai mesi", {}, {}, false};
    for (const char* heading : kTtdTableHeadings)
        table.headings.push_back(heading);
    // One flag per table row, in row order. It outlives the table, which is moved into the section
    // before the chart is drawn.
    std::vector<bool> detail_hidden;
    for (std::size_t r = 0; r < texts.size(); ++r) {
        const MarkShown mark = ttd_mark_shown(totale.integer(r), chiusi.integer(r), rule);
        // The texts are in the row order of results_df, so r picks the same mark in both. The
        // counts in cells 1 and 2 are replaced by what the rule allows, and cells 3 and 4 go as a
        // pair when the detail is hidden.
        std::vector<std::string> row(texts[r].begin(), texts[r].end());
        row[1] = mark.totale;
        row[2] = mark.chiusi;
        if (mark.hides_detail)
            row[3] = row[4] = kHiddenFigure;
        table.hides = table.hides || mark.hides_detail;
        detail_hidden.push_back(mark.hides_detail);
        table.rows.push_back(std::move(row));
    }
    section.blocks.push_back(std::move(table));

    // The chart keeps the marks whose figures the table shows.
    const TtdChart chart = ttd_chart(results_df);
    ReportFigure figure{{}, false};
    // A reference into figure, so everything must be written through it before figure is moved
    // into the section.
    ReportChart& plot = figure.chart;
    plot.title = "Percentuale di pazienti chiusi e aperti";
    plot.x = {"Mesi", chart.month_range.first, chart.month_range.second, {}, {}};
    plot.y = value_axis("%", chart.pct_range.first, chart.pct_range.second);
    ReportSeries closed{ReportSeries::Kind::Line, "% Chiusi", kClosedColour, {}, {}, {}};
    ReportSeries open{ReportSeries::Kind::Line, "% Aperti", kOpenColour, {}, {}, {}};
    open.dashed = true;
    for (std::size_t i = 0; i < chart.months.size(); ++i) {
        std::size_t row = 0;
        // Finds the table row of this chart month by its value, since the chart's index need not
        // be the table's. If no row matches, row ends at the size; the bound is therefore tested
        // again before detail_hidden is read, and the mark is drawn.
        while (row < detail_hidden.size() &&
               static_cast<double>(mese.integer(row)) != chart.months[i])
            ++row;
        if (row < detail_hidden.size() && detail_hidden[row]) {
            // Both lines and both labels skip the mark together, which keeps x and y of each
            // series the same length.
            figure.hides = true;
            continue;
        }
        closed.x.push_back(chart.months[i]);
        closed.y.push_back(chart.pct_closed[i]);
        open.x.push_back(chart.months[i]);
        open.y.push_back(chart.pct_open[i]);
        plot.texts.push_back(
            {chart.months[i], chart.pct_closed[i], chart.closed_labels[i], kClosedColour, false});
        plot.texts.push_back(
            {chart.months[i], chart.pct_open[i], chart.open_labels[i], kOpenColour, true});
    }
    // The ticks cover every threshold month, including those whose mark was left out above.
    for (const int month : MONTH_THRESHOLDS) {
        plot.x.ticks.push_back(month);
        plot.x.labels.push_back(fmt::format("{}", month));
    }
    plot.series = {std::move(closed), std::move(open)};
    section.blocks.push_back(std::move(figure));
    return section;
}

}  // namespace rwd
