#include "curve/km_plot.h"

#include <qcustomplot.h>

#include <QFontMetricsF>
#include <QPointer>
#include <memory>
#include <vector>

#include "common/chart/label_thinning.h"
#include "curve/km_view.h"

namespace rwd {
namespace {

const QColor kCurve(0x1f, 0x77, 0xb4);
const QColor kBand(0x1f, 0x77, 0xb4, 0x38);
const QColor kGuide(0x80, 0x80, 0x80);

QVector<double> values(const std::vector<double>& v) {
    return QVector<double>(v.begin(), v.end());
}

// Labels at the marks, each left blank where it would run into the one before (counts of
// hundreds of thousands at 0, 3 and 6 months): the tick stays, so the row keeps the month
// axis's ticks, and zooming in brings the label back.
class SpacedTextTicker : public QCPAxisTickerText {
  public:
    explicit SpacedTextTicker(QCPAxis* axis) : axis_(axis) {}

    void generate(const QCPRange& range, const QLocale& locale, QChar format_char, int precision,
                  QVector<double>& ticks, QVector<double>* sub_ticks,
                  QVector<QString>* labels) override {
        QCPAxisTickerText::generate(range, locale, format_char, precision, ticks, sub_ticks,
                                    labels);
        if (!axis_ || !labels)
            return;
        const QFontMetricsF metrics(axis_->tickLabelFont());
        std::vector<double> centres, widths;
        for (qsizetype i = 0; i < ticks.size() && i < labels->size(); ++i) {
            centres.push_back(axis_->coordToPixel(ticks[i]));
            widths.push_back(metrics.horizontalAdvance((*labels)[i]));
        }
        QVector<QString> spaced(labels->size());
        // A blank's width apart, as words are: on screen, counts that close still read apart.
        for (const std::size_t i :
             spaced_labels(centres, widths, metrics.horizontalAdvance(QLatin1Char(' '))))
            spaced[static_cast<qsizetype>(i)] = (*labels)[static_cast<qsizetype>(i)];
        *labels = std::move(spaced);
    }

  private:
    QPointer<QCPAxis> axis_;
};

void set_text_ticks(QCPAxis* axis, const std::vector<double>& ticks,
                    const std::vector<std::string>& labels) {
    auto ticker = QSharedPointer<SpacedTextTicker>::create(axis);
    for (std::size_t i = 0; i < ticks.size(); ++i)
        ticker->addTick(ticks[i], QString::fromStdString(labels[i]));
    axis->setTicker(ticker);
}

QCPGraph* step_graph(QCustomPlot& plot, const std::vector<double>& x, const std::vector<double>& y,
                     const QPen& pen) {
    QCPGraph* graph = plot.addGraph();
    graph->setData(values(x), values(y), true);
    graph->setLineStyle(QCPGraph::lsStepLeft);
    graph->setPen(pen);
    return graph;
}

void dashed_guides(QCustomPlot& plot, const KmChart& chart) {
    const QPen dashed(kGuide, 1, Qt::DashLine);
    auto* half = new QCPItemStraightLine(&plot);
    half->point1->setCoords(0, 0.5);
    half->point2->setCoords(1, 0.5);
    half->setPen(dashed);
    if (chart.median) {
        auto* median = new QCPItemLine(&plot);
        median->start->setCoords(*chart.median, 0);
        median->end->setCoords(*chart.median, 0.5);
        median->setPen(dashed);
    }
}

QCPAxis* at_risk_axis(QCustomPlot& plot, const KmChart& chart) {
    QCPAxis* axis = plot.axisRect()->addAxis(QCPAxis::atBottom);
    set_text_ticks(axis, chart.ticks, chart.at_risk_labels);
    axis->setBasePen(Qt::NoPen);
    axis->setTickPen(Qt::NoPen);
    axis->setSubTickPen(Qt::NoPen);
    axis->grid()->setVisible(false);
    axis->setLabel(QStringLiteral("N. a rischio"));
    axis->setOffset(4);
    axis->setRange(plot.xAxis->range());
    QObject::connect(plot.xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), axis,
                     qOverload<const QCPRange&>(&QCPAxis::setRange));
    QObject::connect(axis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), plot.xAxis,
                     qOverload<const QCPRange&>(&QCPAxis::setRange));
    return axis;
}

}  // namespace

QCPAxis* draw_km_chart(QCustomPlot& plot, const KmChart& chart) {
    if (!chart.band_x.empty()) {
        QCPGraph* lower = step_graph(plot, chart.band_x, chart.band_lower, Qt::NoPen);
        QCPGraph* upper = step_graph(plot, chart.band_x, chart.band_upper, Qt::NoPen);
        upper->setBrush(kBand);
        upper->setChannelFillGraph(lower);
    }
    step_graph(plot, chart.step_x, chart.step_y, QPen(kCurve, 2));
    QCPGraph* censored = plot.addGraph();
    censored->setData(values(chart.censor_x), values(chart.censor_y), true);
    censored->setLineStyle(QCPGraph::lsNone);
    censored->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssPlus, QPen(kCurve, 1.5), QBrush(), 9));
    dashed_guides(plot, chart);

    set_text_ticks(plot.xAxis, chart.ticks, chart.tick_labels);
    plot.xAxis->setLabel(QStringLiteral("Mesi dalla prima dispensazione"));
    plot.xAxis->setRange(chart.x_range.first, chart.x_range.second);
    plot.yAxis->setLabel(QStringLiteral("Probabilità di persistenza"));
    plot.yAxis->setRange(0, 1.02);
    QCPAxis* axis = at_risk_axis(plot, chart);
    plot.replot();
    return axis;
}

}  // namespace rwd
