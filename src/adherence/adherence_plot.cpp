/*
 * Draws an AdherenceChart on a QCustomPlot, with code positions 0, 1, 2 and so on as x coordinates
 * shared by bars, pers points and labels. Showing a chart first clears the plot, then styles the
 * axes, adds the bars, mean lines and pers line, and finally renews the hover and places the
 * legend. The empty view uses the same axis styling without any data. Both entry points can be
 * called repeatedly on one plot, since each sets the state it depends on, such as the automatic
 * legend entries.
 */
#include "adherence/adherence_plot.h"

#include <qcustomplot.h>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "adherence/code_hover.h"
#include "adherence/column_bars.h"
#include "common/ui/qt_text.h"
#include "common/ui/thinned_ticker.h"

namespace rwd {
namespace {

const QColor kBarBlue(QStringLiteral("#3498db"));
const QColor kPersRed(QStringLiteral("#e74c3c"));
constexpr double kBarOpacity = 0.6;
constexpr double kBarWidth = 0.6;
constexpr double kMeanLineWidth = 1.5;
constexpr double kPersLineWidth = 2;
constexpr double kGridOpacity = 0.5;
constexpr int kLegendPoints = 9;
constexpr double kPersRangeScale = 1.1;
constexpr int kRotatedLabelPoints = 8;
constexpr double kLabelGapPixels = 2;

// Works on its own copy, so the font passed in stays as it was.
QFont bold(QFont font) {
    font.setBold(true);
    return font;
}

void style_axes(QCustomPlot& plot) {
    plot.yAxis2->setVisible(true);
    plot.yAxis2->setTickLabels(true);

    // The range goes above the last tick at 1.0, which leaves some headroom over a full bar.
    plot.yAxis->setRange(0, kAdherenceAxisTop);
    // A text ticker shows exactly the listed ticks, so zooming never brings in others.
    auto ticks = QSharedPointer<QCPAxisTickerText>::create();
    for (const double tick : adherence_ticks())
        ticks->addTick(tick, QString::number(tick, 'f', 1));
    plot.yAxis->setTicker(ticks);
    plot.yAxis->setLabel(QStringLiteral("Valori ADH"));
    plot.yAxis->setLabelColor(kBarBlue);
    plot.yAxis->setLabelFont(bold(plot.yAxis->labelFont()));
    // The opacity is set to a fixed value, not multiplied, so styling the axes again does not fade
    // the grid further.
    QColor grid = plot.yAxis->grid()->pen().color();
    grid.setAlphaF(kGridOpacity);
    plot.yAxis->grid()->setPen(QPen(grid, 1, Qt::SolidLine));
    plot.yAxis->grid()->setVisible(true);
    plot.xAxis->grid()->setVisible(false);
    plot.yAxis2->grid()->setVisible(false);

    plot.yAxis2->setLabel(QStringLiteral("pers (Totale pwp)"));
    plot.yAxis2->setLabelColor(kPersRed);
    plot.yAxis2->setLabelFont(bold(plot.yAxis2->labelFont()));
    plot.yAxis2->setTickLabelColor(kPersRed);

    plot.xAxis->setLabel(QStringLiteral("Code (ordinati per pers)"));
}

// As many code labels as fit side by side; the others show on zooming in and in the hover.
void style_code_axis(QCustomPlot& plot, const AdherenceChart& chart) {
    QFont font = plot.font();
    if (chart.rotate_labels)
        font.setPointSize(kRotatedLabelPoints);
    const QFontMetricsF metrics(font, &plot);
    // Labels turned by 90 degrees take up their text height along the axis, while upright ones
    // need the width of the widest code. With a height of 14 and a widest code of 40 pixels, the
    // spacing is 16 when rotated and 42 when not.
    double spacing = metrics.height();
    if (!chart.rotate_labels) {
        for (const std::string& code : chart.codes)
            spacing = std::max(spacing, metrics.horizontalAdvance(qt_text(code)));
    }
    set_category_labels(plot.xAxis, chart.codes, spacing + kLabelGapPixels);
    plot.xAxis->setTickLabelFont(font);
    plot.xAxis->setTickLabelRotation(chart.rotate_labels ? 90 : 0);
    // Half a unit is added on each side so that the outer bars show whole: three codes give -0.5
    // to 2.5, and the first bar covers -0.3 to 0.3.
    plot.xAxis->setRange(-0.5, static_cast<double>(chart.codes.size()) - 0.5);
}

void add_bars(QCustomPlot& plot, const AdherenceChart& chart) {
    // Constructing a plottable on the axes hands it to the plot, which deletes it in
    // clearPlottables.
    auto* bars = new ColumnBars(plot.xAxis, plot.yAxis);
    bars->setName(QString::fromLatin1(kPdcBarsName));
    QColor fill = kBarBlue;
    fill.setAlphaF(kBarOpacity);
    bars->setBrush(fill);
    bars->setPen(Qt::NoPen);
    // The width is in axis units, so bars grow with zooming and keep a gap of 0.4 between
    // neighbours.
    bars->setWidthType(QCPBars::wtPlotCoords);
    bars->setWidth(kBarWidth);
    // A code without a PDC adds no bar, but the others keep their index as key, so its place stays
    // free.
    for (std::size_t i = 0; i < chart.pdc_bars.size(); ++i) {
        if (chart.pdc_bars[i])
            bars->addData(static_cast<double>(i), *chart.pdc_bars[i]);
    }
}

void add_mean_line(QCustomPlot& plot, double mean, const QColor& colour, const QString& name) {
    const QPen pen(colour, kMeanLineWidth, Qt::DashDotLine);
    // The graph holds the legend entry only; the straight line spans the plot at any pan or
    // zoom and keeps its dash pattern, which a graph from far outside the view would lose.
    QCPGraph* entry = plot.addGraph(plot.xAxis, plot.yAxis);
    entry->setName(name);
    entry->setPen(pen);
    // A mean over no values draws nothing but keeps its legend entry.
    if (std::isnan(mean))
        return;
    auto* line = new QCPItemStraightLine(&plot);
    line->setPen(pen);
    for (QCPItemPosition* end : {line->point1, line->point2})
        end->setAxes(plot.xAxis, plot.yAxis);
    // Two points at the same height fix a horizontal line; their x values 0 and 1 only set its
    // direction and do not limit its length.
    line->point1->setCoords(0, mean);
    line->point2->setCoords(1, mean);
}

void add_pers_line(QCustomPlot& plot, const AdherenceChart& chart) {
    QCPGraph* line = plot.addGraph(plot.xAxis, plot.yAxis2);
    line->setName(QString::fromLatin1(kPersLineName));
    line->setPen(QPen(kPersRed, kPersLineWidth));
    line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, kPersRed, kPersRed, 6));
    QVector<double> keys;
    for (std::size_t i = 0; i < chart.pers.size(); ++i)
        keys.push_back(static_cast<double>(i));
    // The final true tells the graph that the keys are already sorted, which holds because they
    // are counted upwards.
    line->setData(keys, QVector<double>(chart.pers.begin(), chart.pers.end()), true);
    // The first false lets the axis shrink as well as grow, so the range of an earlier chart does
    // not linger. The scaling below works around the centre: 100 to 300 becomes 90 to 310.
    line->rescaleValueAxis(false, false);
    // A margin, so that the lowest and highest points are not cut by the plot's edge.
    plot.yAxis2->scaleRange(kPersRangeScale);
}

}  // namespace

void show_empty_adherence_axes(QCustomPlot& plot) {
    // Nothing is plotted here, and show_adherence_chart switches the automatic entries back on
    // before it adds anything.
    plot.setAutoAddPlottableToLegend(false);
    plot.legend->setVisible(false);
    style_axes(plot);
    plot.xAxis->setRange(0, 1);
    plot.yAxis2->setRange(0, 1);
}

void show_adherence_chart(QCustomPlot& plot, const AdherenceChart& chart) {
    plot.clearPlottables();
    // The straight mean lines are items, not plottables, so clearing the plottables alone would
    // leave the old ones in place.
    plot.clearItems();
    plot.legend->clearItems();
    // Has to be on before the first plottable is added, because entries are made at that moment.
    // The order of the add calls below is therefore the legend order.
    plot.setAutoAddPlottableToLegend(true);

    style_axes(plot);
    style_code_axis(plot, chart);
    add_bars(plot, chart);
    add_mean_line(plot, chart.average_lines.MPR, QColor(QStringLiteral("orange")),
                  QStringLiteral("Avg MPR"));
    add_mean_line(plot, chart.average_lines.PDC, QColor(QStringLiteral("green")),
                  QStringLiteral("Avg PDC"));
    add_mean_line(plot, chart.average_lines.PDCc, QColor(QStringLiteral("purple")),
                  QStringLiteral("Avg PDCc"));
    add_pers_line(plot, chart);
    // The earlier hover is found as a child of the plot and must go first, or it would remain next
    // to the new one with outdated codes. On the first chart there is none, and deleting a null
    // pointer does nothing.
    delete plot.findChild<CodeHover*>();
    new CodeHover(&plot, chart);

    plot.legend->setVisible(true);
    QFont legend_font = plot.legend->font();
    legend_font.setPointSize(kLegendPoints);
    plot.legend->setFont(legend_font);
    // Index 0 is the legend, which QCustomPlot itself places as the first inset of the default
    // axis rect.
    plot.axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
}

}  // namespace rwd
