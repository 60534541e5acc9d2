#include "curve/enrollment_plot.h"

#include <QFontMetrics>
#include <cmath>
#include <functional>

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

// Ticks computed for the range shown, at most one label per `spacing` pixels.
class FunctionTicker : public QCPAxisTicker {
  public:
    using Make = std::function<std::vector<AxisTick>(double lo, double hi, std::size_t max)>;
    FunctionTicker(QCPAxis* axis, double spacing, Make make)
        : axis_(axis), spacing_(spacing), make_(std::move(make)) {}

    void generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                  QVector<double>* sub_ticks, QVector<QString>* labels) override {
        const int length =
            axis_ ? (axis_->orientation() == Qt::Horizontal ? axis_->axisRect()->width()
                                                            : axis_->axisRect()->height())
                  : 0;
        const auto max = static_cast<std::size_t>(std::max(1.0, length / spacing_));
        ticks.clear();
        if (labels)
            labels->clear();
        if (sub_ticks)
            sub_ticks->clear();
        for (const AxisTick& tick : make_(range.lower, range.upper, max)) {
            ticks.append(tick.position);
            if (labels)
                labels->append(QString::fromStdString(tick.label));
        }
    }

  private:
    QPointer<QCPAxis> axis_;
    double spacing_;
    Make make_;
};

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
    colour.setAlphaF(opacity);
    QPen p(colour, pixels(plot, width_points), style);
    p.setCapStyle(Qt::FlatCap);
    return p;
}

QVector<double> vec(const std::vector<double>& values) {
    return QVector<double>(values.begin(), values.end());
}

template <typename Curve = QCPCurve>
QCPCurve* add_lines(QCustomPlot& plot, const ChartPoints& points, const QPen& line,
                    const QString& name) {
    auto* curve = new Curve(plot.xAxis, plot.yAxis);
    curve->setName(name);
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
    graph->setData(vec(points.x), vec(points.y), true);
    graph->setSelectable(QCP::stNone);
    return graph;
}

QCPScatterStyle horizontal_dash(const QCustomPlot& plot, const QPen& line, double area_points) {
    // QCustomPlot scales a custom shape by size / 6.
    QPainterPath dash;
    dash.moveTo(-3, 0);
    dash.lineTo(3, 0);
    return QCPScatterStyle(dash, line, Qt::NoBrush, pixels(plot, std::sqrt(area_points)));
}

void style_date_axis(QCustomPlot& plot, const EnrollmentChart& chart) {
    QCPAxis* dates = plot.yAxis;
    dates->setRange(chart.date_range.lo, chart.date_range.hi);
    dates->setTickLabelFont(font_of(plot, 10));
    dates->setLabel(QStringLiteral("Date (dos)"));
    dates->setLabelFont(font_of(plot, 10));
    dates->setSubTicks(false);
    dates->grid()->setVisible(true);
    dates->grid()->setPen(pen(plot, kLightGray, 0.6, Qt::DashLine));
    dates->grid()->setZeroLinePen(Qt::NoPen);
    const double spacing = QFontMetrics(dates->tickLabelFont()).height() * 1.5;
    dates->setTicker(QSharedPointer<FunctionTicker>::create(
        dates, spacing,
        [](double lo, double hi, std::size_t max) { return six_monthly_ticks(lo, hi, max); }));
}

void style_code_axis(QCustomPlot& plot, const EnrollmentChart& chart) {
    QCPAxis* codes = plot.xAxis;
    codes->setRange(chart.position_range.lo, chart.position_range.hi);
    codes->setTickLabelFont(font_of(plot, 8));
    codes->setTickLabelRotation(-90);
    codes->setLabel(QString());
    codes->setSubTicks(false);
    codes->grid()->setVisible(false);
    const double spacing = QFontMetrics(codes->tickLabelFont()).height() + 2;
    codes->setTicker(QSharedPointer<FunctionTicker>::create(
        codes, spacing, [labels = chart.codes](double lo, double hi, std::size_t max) {
            std::vector<AxisTick> ticks;
            for (const std::size_t p : labelled_positions(lo, hi, labels.size(), max))
                ticks.push_back({static_cast<double>(p), labels[p]});
            return ticks;
        }));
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

void show_enrollment_chart(QCustomPlot& plot, const EnrollmentChart& chart) {
    plot.clearPlottables();
    plot.clearItems();
    plot.legend->clearItems();
    plot.legend->setVisible(false);
    plot.setAutoAddPlottableToLegend(false);

    style_date_axis(plot, chart);
    style_code_axis(plot, chart);
    style_span_axis(plot, chart);

    // One layer: whatever is added later is drawn above. Texts go above the lines and
    // markers, the second axis's markers above everything of the first.
    add_lines(plot, chart.lead_ins, pen(plot, kGray, 0.7, Qt::DashLine, 0.5),
              QString::fromLatin1(kLeadInName));
    for (std::size_t c = 0; c < chart.segments.size(); ++c) {
        add_lines<VerticalPiecesCurve>(plot, chart.segments[c],
                                       pen(plot, QColor::fromRgb(kTableau20[c]), 2),
                                       QString::fromLatin1(kSegmentsName).arg(c));
    }

    QCPGraph* last =
        add_graph(plot, plot.yAxis, chart.last_dates, QString::fromLatin1(kLastDatesName));
    last->setLineStyle(QCPGraph::lsNone);
    last->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssTriangleInverted, kOrange, kOrange, pixels(plot, 6)));

    QCPGraph* curve = add_graph(plot, plot.yAxis, chart.enrollment_curve,
                                QString::fromUtf8(kEnrollmentCurveName));
    curve->setPen(pen(plot, Qt::black, 1.5));
    curve->setAdaptiveSampling(false);
    curve->addToLegend();

    new GapMarksItem(&plot, plot.xAxis, plot.yAxis, chart.gap_marks, font_of(plot, 9),
                     font_of(plot, 8), kRed);
    auto* box = new BoxedTextItem(&plot, QString::fromStdString(chart.threshold_text),
                                  font_of(plot, 10), QColor(255, 255, 255, 153));
    box->position->setType(QCPItemPosition::ptAxisRectRatio);
    box->position->setCoords(0.8, 1 - 0.02);
    box->setClipToAxisRect(false);

    QCPGraph* spans = add_graph(plot, plot.yAxis2, chart.spans, QString::fromLatin1(kSpansName));
    spans->setLineStyle(QCPGraph::lsNone);
    spans->setScatterStyle(horizontal_dash(plot, pen(plot, kGreen, 1, Qt::SolidLine, 0.6), 50));
}

void add_xkm_line(QCustomPlot& plot, double days) {
    const QPen dashed = pen(plot, kPurple, 2, Qt::DashLine);
    auto* line = new QCPItemStraightLine(&plot);
    line->point1->setCoords(0, days);
    line->point2->setCoords(1, days);
    line->setPen(dashed);
    // The line is an item; an empty graph with its pen stands for it in the legend.
    QCPGraph* entry = plot.addGraph(plot.xAxis, plot.yAxis);
    entry->setName(QString::fromLatin1(kXkmName));
    entry->setPen(dashed);
    entry->addToLegend();
    plot.axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    plot.legend->setVisible(true);
}

}  // namespace rwd
