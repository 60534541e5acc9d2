#include "cohort/pie_chart_view.h"

#include <QBrush>
#include <QChart>
#include <QChartView>
#include <QPainter>
#include <QPen>
#include <QPieSeries>
#include <QPieSlice>
#include <cmath>

#include "common/ui/qt_text.h"
#include "common/ui/theme.h"

namespace rwd {
namespace {

constexpr qreal kPieSize = 0.62;

}  // namespace

QWidget* pie_chart_view(const PieChart& pie, double width_in, double height_in, QWidget* parent) {
    auto* chart = new QChart();
    chart->setTitle(qt_text(pie.title));
    chart->setTitleFont(theme_font(FontFamily::Helvetica, 11, true));
    chart->setTitleBrush(Qt::black);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));

    // The labels stand beside the wedges; a transparent copy of the pie carries
    // the shares on the wedges.
    auto* wedges = new QPieSeries();
    auto* shares = new QPieSeries();
    wedges->setObjectName(QStringLiteral("wedges"));
    shares->setObjectName(QStringLiteral("shares"));
    for (QPieSeries* series : {wedges, shares}) {
        series->setPieStartAngle(0);
        series->setPieEndAngle(360);
        series->setPieSize(kPieSize);
    }
    for (const PieWedge& w : pie.wedges) {
        QPieSlice* slice = wedges->append(qt_text(w.label), w.value);
        slice->setBrush(QColor(qt_text(w.colour)));
        slice->setPen(QPen(Qt::white, 1));
        slice->setLabelVisible(true);
        slice->setLabelPosition(QPieSlice::LabelOutside);
        slice->setLabelArmLengthFactor(0.08);
        slice->setLabelFont(theme_font(FontFamily::Helvetica, 9));
        slice->setLabelBrush(Qt::black);

        QPieSlice* share = shares->append(qt_text(w.text), w.value);
        share->setBrush(Qt::transparent);
        share->setPen(Qt::NoPen);
        share->setLabelVisible(true);
        share->setLabelPosition(QPieSlice::LabelInsideNormal);
        share->setLabelFont(theme_font(FontFamily::Helvetica, 8));
        share->setLabelBrush(Qt::black);
    }
    chart->addSeries(wedges);
    chart->addSeries(shares);

    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFixedSize(static_cast<int>(std::lround(width_in * view->logicalDpiX())),
                       static_cast<int>(std::lround(height_in * view->logicalDpiY())));
    return view;
}

}  // namespace rwd
