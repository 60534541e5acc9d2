/*
 * Draws an EnrollmentChart on a QCustomPlot and switches the parts that depend on the view.
 * show_enrollment_chart clears the plot, styles the axes, creates plottables and items in drawing
 * order, and returns pointers to those that change later. show_detail and show_reduced then each
 * fill their own parts and empty or hide the other's, so they can follow one another in any order.
 * The plot owns what the pointers refer to, and they are dangling once the chart is drawn again.
 * Sizes are given in points and converted to pixels with the plot's resolution.
 */
#include "curve/enrollment_plot.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <functional>

#include "common/ui/chart_area.h"
#include "common/ui/qt_text.h"
#include "common/ui/thinned_ticker.h"
#include "curve/chart_items.h"

namespace rwd {
namespace {

// Named colours of the chart.
const QColor kLightGray(0xd3, 0xd3, 0xd3);
const QColor kGray(0x80, 0x80, 0x80);
const QColor kRed(0xff, 0x00, 0x00);
const QColor kOrange(0xff, 0xa5, 0x00);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kPurple(0x80, 0x00, 0x80);
constexpr double kRoomPixels = 2;
constexpr double kMarkerPoints = 6;
constexpr double kSpanMarkerArea = 50;  // points squared

// A point is 1/72 inch: at 96 dots per inch, 6 points make 8 pixels.
double pixels(const QCustomPlot& plot, double points) {
    return points * plot.logicalDpiY() / 72.0;
}

QFont font_of(const QCustomPlot& plot, double points) {
    QFont font = plot.font();
    font.setPointSizeF(points);
    return font;
}

QPen pen(const QCustomPlot& plot, QColor colour, double width_points,
         Qt::PenStyle style = Qt::SolidLine, double opacity = 1.0) {
    // The colour is a copy, so setting its opacity leaves the shared constants as they are.
    colour.setAlphaF(opacity);
    QPen p(colour, pixels(plot, width_points), style);
    // Flat caps end a line at its data point. Qt's default square cap would lengthen it by half
    // the pen's width at each end, and so overstate short segments.
    p.setCapStyle(Qt::FlatCap);
    return p;
}

QVector<double> vec(const std::vector<double>& values) {
    return QVector<double>(values.begin(), values.end());
}

// `Curve` picks the class that does the drawing, while callers handle it as a plain QCPCurve.
// Constructing it on the axes registers it with the plot, which then owns it.
template <typename Curve = QCPCurve>
QCPCurve* add_lines(QCustomPlot& plot, const ChartPoints& points, const QPen& line,
                    const QString& name) {
    auto* curve = new Curve(plot.xAxis, plot.yAxis);
    curve->setName(name);
    // Without a parameter vector the curve numbers its points itself, so they are joined in stored
    // order even where several share one x, as on a vertical line.
    curve->setData(vec(points.x), vec(points.y));
    curve->setPen(line);
    curve->setSelectable(QCP::stNone);
    // The lines are vertical: smoothing their edges costs much and shows nothing.
    curve->setAntialiased(false);
    return curve;
}

QCPGraph* add_graph(QCustomPlot& plot, QCPAxis* value_axis, const ChartPoints& points,
                    const QString& name) {
    QCPGraph* graph = plot.addGraph(plot.xAxis, value_axis);
    graph->setName(name);
    // `true` promises keys in ascending order and skips the sort. It holds because the chart adds
    // its points by rising position; unsorted points passed here would be drawn wrongly.
    graph->setData(vec(points.x), vec(points.y), true);
    graph->setSelectable(QCP::stNone);
    return graph;
}

QCPScatterStyle horizontal_dash(const QCustomPlot& plot, const QPen& line, double area_points) {
    // QCustomPlot scales a custom shape by size / 6.
    QPainterPath dash;
    dash.moveTo(-3, 0);
    dash.lineTo(3, 0);
    // The size is the square root of the area: 50 square points give about 7.07 points. As the
    // shape is 6 units wide, the scaling makes the dash exactly that long.
    return QCPScatterStyle(dash, line, Qt::NoBrush, pixels(plot, std::sqrt(area_points)));
}

void style_date_axis(QCustomPlot& plot) {
    QCPAxis* dates = plot.yAxis;
    dates->setTickLabelFont(font_of(plot, 10));
    dates->setLabel(QStringLiteral("Date (dos)"));
    dates->setLabelFont(font_of(plot, 10));
    dates->setSubTicks(false);
    dates->grid()->setVisible(true);
    dates->grid()->setPen(pen(plot, kLightGray, 0.6, Qt::DashLine));
    dates->grid()->setZeroLinePen(Qt::NoPen);
    // Measured from the tick label font, which must therefore be set first: a text height of 16
    // pixels gives a spacing of 24.
    const double spacing = QFontMetrics(dates->tickLabelFont()).height() * 1.5;
    dates->setTicker(QSharedPointer<ThinnedTicker>::create(
        dates, spacing,
        [](double lo, double hi, std::size_t max) { return six_monthly_ticks(lo, hi, max); }));
}

void style_code_axis(QCustomPlot& plot, const EnrollmentChart& chart) {
    QCPAxis* codes = plot.xAxis;
    codes->setTickLabelFont(font_of(plot, 8));
    codes->setTickLabelRotation(-90);
    codes->setLabel(QString());
    codes->setSubTicks(false);
    codes->grid()->setVisible(false);
    // The labels are turned by 90 degrees, so along the axis each takes the height of the font,
    // whatever the length of its code.
    set_category_labels(codes, chart.codes, QFontMetrics(codes->tickLabelFont()).height() + 2);
}

// Room inside the axes for what stands at the data's limits: the gap marks' texts above the
// last date, an excess left of the first patient and an "X" right of the last, the markers.
void keep_rooms(QCustomPlot& plot, const EnrollmentChart& chart, const QFont& cross_font,
                const QFont& excess_font, double marker) {
    const QFontMetricsF cross(cross_font, &plot);
    const QFontMetricsF excess(excess_font, &plot);
    const bool marked = !chart.gap_ends.empty();
    // Digits share one width: the largest excess has the widest text.
    const double widest_excess =
        marked ? excess.horizontalAdvance(QStringLiteral("+%1").arg(chart.largest_excess)) : 0;
    // Without gap marks no text needs room, and what remains is half a marker, since markers are
    // centred on their points.
    const double cross_width = marked ? cross.horizontalAdvance('X') : 0;
    const double top = marked ? cross.height() : marker / 2;
    keep_room(plot.yAxis, {chart.date_range.lo, chart.date_range.hi}, 0, top + kRoomPixels);
    keep_room(plot.xAxis, {chart.position_range.lo, chart.position_range.hi},
              std::max(widest_excess, marker / 2) + kRoomPixels,
              std::max(cross_width, marker / 2) + kRoomPixels);
}

void style_span_axis(QCustomPlot& plot, const EnrollmentChart& chart) {
    QCPAxis* spans = plot.yAxis2;
    spans->setVisible(true);
    spans->setTickLabels(true);
    spans->setRange(chart.span_range.lo, chart.span_range.hi);
    spans->setTicker(QSharedPointer<QCPAxisTicker>::create());
    spans->setTickLabelFont(font_of(plot, 10));
    spans->setLabel(QStringLiteral("dmaxT - dminT (giorni)"));
    spans->setLabelFont(font_of(plot, 10));
    spans->setLabelColor(kGreen);
    spans->grid()->setVisible(false);
}

}  // namespace

void show_empty_axes(QCustomPlot& plot) {
    plot.setAutoAddPlottableToLegend(false);
    plot.legend->setVisible(false);
    plot.yAxis2->setVisible(true);
    plot.yAxis2->setTickLabels(true);
    for (QCPAxis* axis : {plot.xAxis, plot.yAxis, plot.yAxis2})
        axis->setRange(0, 1);
}

EnrollmentPlottables show_enrollment_chart(QCustomPlot& plot, const EnrollmentChart& chart) {
    plot.clearPlottables();
    plot.clearItems();
    plot.legend->clearItems();
    plot.legend->setVisible(false);
    plot.setAutoAddPlottableToLegend(false);

    style_date_axis(plot);
    style_code_axis(plot, chart);
    style_span_axis(plot, chart);

    // One layer: whatever is added later is drawn above. Texts go above the lines and
    // markers, the second axis's markers above everything of the first.
    EnrollmentPlottables parts;
    // Created without data: only the style and the place in the drawing order are settled here.
    parts.lead_ins = add_lines(plot, {}, pen(plot, kGray, 0.7, Qt::DashLine, 0.5),
                               QString::fromLatin1(kLeadInName));
    for (std::size_t c = 0; c < kTableau20.size(); ++c) {
        parts.segments[c] =
            add_lines<VerticalPiecesCurve>(plot, {}, pen(plot, QColor::fromRgb(kTableau20[c]), 2),
                                           QString::fromLatin1(kSegmentsName).arg(c));
    }
    parts.picture = new ReducedSegmentsItem(&plot, plot.xAxis, plot.yAxis);

    QCPGraph* last =
        add_graph(plot, plot.yAxis, chart.last_dates, QString::fromLatin1(kLastDatesName));
    last->setLineStyle(QCPGraph::lsNone);
    last->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssTriangleInverted, kOrange, kOrange,
                                          pixels(plot, kMarkerPoints)));
    parts.last_dates = last;
    // Has the shape, size and colour of the graph's markers above, so that switching between
    // detail and reduced picture keeps their look.
    parts.last_date_runs =
        new MarkerRunsItem(&plot, plot.xAxis, plot.yAxis, MarkerRunsItem::Shape::InvertedTriangle,
                           pixels(plot, kMarkerPoints), QPen(kOrange), kOrange);

    QCPGraph* curve = add_graph(plot, plot.yAxis, chart.enrollment_curve,
                                QString::fromUtf8(kEnrollmentCurveName));
    curve->setPen(pen(plot, Qt::black, 1.5));
    curve->setAdaptiveSampling(false);
    // Needed because automatic legend entries are off. The entry stays unseen until add_xkm_line
    // shows the legend.
    curve->addToLegend();
    parts.enrollment_curve = curve;

    const QFont cross_font = font_of(plot, 9);
    const QFont excess_font = font_of(plot, 8);
    parts.gap_marks =
        new GapMarksItem(&plot, plot.xAxis, plot.yAxis, {}, cross_font, excess_font, kRed);
    // Takes the same fonts as the gap marks item, so that the room measured is the room the texts
    // use.
    keep_rooms(plot, chart, cross_font, excess_font, pixels(plot, kMarkerPoints));
    auto* box = new BoxedTextItem(&plot, QString::fromStdString(chart.threshold_text),
                                  font_of(plot, 10), QColor(255, 255, 255, 153));
    // Coordinates are fractions of the axis rect with y growing downwards: (0.8, 0.98) is 80%
    // across and 2% above the bottom. The box thus stays in place while the chart is panned or
    // zoomed.
    box->position->setType(QCPItemPosition::ptAxisRectRatio);
    box->position->setCoords(0.8, 1 - 0.02);
    // Unclipped, the box is drawn whole even where it reaches past the axes.
    box->setClipToAxisRect(false);

    QCPGraph* spans = add_graph(plot, plot.yAxis2, chart.spans, QString::fromLatin1(kSpansName));
    spans->setLineStyle(QCPGraph::lsNone);
    const QPen span_pen = pen(plot, kGreen, 1, Qt::SolidLine, 0.6);
    spans->setScatterStyle(horizontal_dash(plot, span_pen, kSpanMarkerArea));
    parts.spans = spans;
    parts.span_runs =
        new MarkerRunsItem(&plot, plot.xAxis, plot.yAxis2, MarkerRunsItem::Shape::HorizontalDash,
                           pixels(plot, std::sqrt(kSpanMarkerArea)), span_pen, {});
    return parts;
}

void show_detail(const EnrollmentPlottables& parts, const ChartDetail& detail) {
    parts.lead_ins->setData(vec(detail.lead_ins.x), vec(detail.lead_ins.y));
    for (std::size_t c = 0; c < parts.segments.size(); ++c)
        parts.segments[c]->setData(vec(detail.segments[c].x), vec(detail.segments[c].y));
    parts.gap_marks->set_marks(detail.gap_marks);
    // From here on show_reduced is undone: its picture and runs are emptied and the hidden markers
    // shown again, or both would be drawn on top of each other.
    parts.picture->set_picture({});
    parts.enrollment_curve->setAdaptiveSampling(false);
    parts.last_dates->setVisible(true);
    parts.spans->setVisible(true);
    parts.last_date_runs->set_runs({});
    parts.span_runs->set_runs({});
}

void show_reduced(const EnrollmentPlottables& parts, const ReducedPicture& picture,
                  std::vector<MarkerRun> last_date_runs, std::vector<MarkerRun> span_runs) {
    parts.lead_ins->data()->clear();
    for (QCPCurve* segments : parts.segments)
        segments->data()->clear();
    // Gap marks are replaced in both modes, here by the picture's own list, so none of the
    // detail's marks remain.
    parts.gap_marks->set_marks(picture.gap_marks);
    parts.picture->set_picture(picture);
    // More patients than pixels: one line per pixel column looks the same and costs less.
    parts.enrollment_curve->setAdaptiveSampling(true);
    // Hundreds of thousands of markers, hidden rather than emptied: zooming in shows them again.
    parts.last_dates->setVisible(false);
    parts.spans->setVisible(false);
    parts.last_date_runs->set_runs(std::move(last_date_runs));
    parts.span_runs->set_runs(std::move(span_runs));
}

void add_xkm_line(QCustomPlot& plot, double days) {
    const QPen dashed = pen(plot, kPurple, 2, Qt::DashLine);
    // A straight line item has no ends: two points at the same date make it horizontal across
    // whatever range is in view.
    auto* line = new QCPItemStraightLine(&plot);
    line->point1->setCoords(0, days);
    line->point2->setCoords(1, days);
    line->setPen(dashed);
    // The line is an item; an empty graph with its pen stands for it in the legend.
    QCPGraph* entry = plot.addGraph(plot.xAxis, plot.yAxis);
    // Each call adds an entry along with its line, so two calls list the name twice.
    entry->setName(QString::fromLatin1(kXkmName));
    entry->setPen(dashed);
    entry->addToLegend();
    // Inset 0 is the legend, which QCustomPlot places in the first axis rect's inset layout by
    // default.
    plot.axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    plot.legend->setVisible(true);
}

}  // namespace rwd
