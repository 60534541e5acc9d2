/*
 * Shows a pie as a Qt chart, with the texts and leader lines added as separate items on top. The
 * constructor builds the slices and a hidden legend; lay_out_labels then does the placing, after a
 * resize and whenever the plot area changes. It measures the texts, settles the pie's radius and
 * rebuilds the items. Two members steer repeated layouts: in_legend_ carries the names moved to
 * the legend from one layout to the next, and laying_out_ keeps a layout from starting inside
 * another.
 */
#include "cohort/pie_chart_view.h"

#include <QBrush>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLegendMarker>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPieSeries>
#include <QPieSlice>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "common/ui/qt_text.h"
#include "common/ui/theme.h"

namespace rwd {
namespace {

constexpr double kLabelSpacing = 2;
constexpr int kNamePoints = 9;
constexpr int kSharePoints = 8;
constexpr int kSizingPasses = 4;

QString beside_text(const PieWedge& w) {
    return qt_text(w.label + " " + w.text);
}

QGraphicsSimpleTextItem* add_text(QChart* chart, const QString& text, const QFont& font,
                                  const ChartBox& box) {
    // As a child of the chart the item is placed in chart coordinates, the ones plotArea uses, and
    // is deleted with the chart at the latest.
    auto* item = new QGraphicsSimpleTextItem(text, chart);
    item->setFont(font);
    item->setBrush(Qt::black);
    item->setPos(box.left, box.top);
    item->setZValue(10);
    return item;
}

}  // namespace

PieChartView::PieChartView(const PieChart& pie, double width_in, double height_in, QWidget* parent)
    : QChartView(new QChart(), parent), pie_(pie), wedges_(new QPieSeries()) {
    QChart* c = chart();
    c->setTitle(qt_text(pie.title));
    c->setTitleFont(theme_font(FontFamily::Helvetica, 11, true));
    c->setTitleBrush(Qt::black);
    c->setBackgroundBrush(Qt::white);
    c->setBackgroundRoundness(0);
    c->setMargins(QMargins(4, 4, 4, 4));
    c->legend()->setAlignment(Qt::AlignBottom);
    c->legend()->setLabelColor(Qt::black);
    c->legend()->setFont(theme_font(FontFamily::Helvetica, kNamePoints));
    c->legend()->hide();

    wedges_->setObjectName(QStringLiteral("wedges"));
    wedges_->setPieStartAngle(0);
    wedges_->setPieEndAngle(360);
    for (const PieWedge& w : pie.wedges) {
        QPieSlice* slice = wedges_->append(qt_text(w.label), w.value);
        slice->setBrush(QColor(qt_text(w.colour)));
        slice->setPen(QPen(Qt::white, 1));
        slice->setLabelVisible(false);
    }
    c->addSeries(wedges_);
    // Markers exist only once the series is in the chart. They are matched to the wedges by index,
    // so the slices must be appended in the order of pie.wedges. Each marker carries name and
    // share, since a listed wedge may have neither drawn at the pie.
    const QList<QLegendMarker*> markers = c->legend()->markers(wedges_);
    for (qsizetype i = 0; i < markers.size(); ++i) {
        markers[i]->setLabel(beside_text(pie.wedges[static_cast<std::size_t>(i)]));
        markers[i]->setVisible(false);
    }
    connect(c, &QChart::plotAreaChanged, this, [this] { lay_out_labels(); });

    setRenderHint(QPainter::Antialiasing);
    // Inches become pixels at the screen's logical resolution: 4 inches at 96 dots per inch give
    // 384 pixels.
    setMinimumSize(static_cast<int>(std::lround(width_in * logicalDpiX())),
                   static_cast<int>(std::lround(height_in * logicalDpiY())));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    resize(minimumSize());
}

void PieChartView::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    if (event->size() != event->oldSize()) {
        // A new size gives every name its chance beside the pie again.
        in_legend_.clear();
        chart()->legend()->hide();
    }
    // Needed even if the plot area has already reported a change: a layout run from inside the
    // base class call still saw the old in_legend_.
    lay_out_labels();
}

void PieChartView::lay_out_labels() {
    // Changing the pie or the legend below can change the plot area, whose signal calls this
    // method again; such a nested call returns here.
    if (laying_out_)
        return;
    laying_out_ = true;
    // Deleting an item also takes it out of the chart and its scene. The list is emptied straight
    // after, so no pointer is deleted twice.
    for (QGraphicsItem* item : drawn_)
        delete item;
    drawn_.clear();

    QChart* c = chart();
    const QFont name_font = theme_font(FontFamily::Helvetica, kNamePoints);
    const QFont share_font = theme_font(FontFamily::Helvetica, kSharePoints);
    // Measured with the same fonts that add_text gets below, so that the boxes reserved for the
    // texts fit what is drawn.
    const QFontMetricsF names(name_font, this);
    const QFontMetricsF shares(share_font, this);
    std::vector<PieWedgeTexts> texts;
    for (const PieWedge& w : pie_.wedges) {
        texts.push_back({w.value, names.horizontalAdvance(qt_text(w.label)),
                         shares.horizontalAdvance(qt_text(w.text)),
                         names.horizontalAdvance(beside_text(w)), names.height()});
    }
    const QRectF plot = c->plotArea();
    // labels_ still gets one empty entry per wedge, so indices into it stay valid, and the guard
    // is released or no later layout would run.
    if (plot.isEmpty()) {  // not laid out yet
        labels_.assign(pie_.wedges.size(), PieLabel{});
        laying_out_ = false;
        return;
    }
    const ChartBox area{plot.left(), plot.top(), plot.width(), plot.height()};
    // The pie as large as the names beside it allow: first for the names alone, then for the
    // names that take their share beside them at that size, until those stay the same.
    double widest = 0;
    for (const PieWedgeTexts& t : texts)
        widest = std::max(widest, t.name_width);
    const QPointF centre = plot.center();
    double radius = 0;
    // The needed width starts from the current one, so it never falls between passes, and the loop
    // stops once it no longer grows. The radius and labels_ come from the same pass even if the
    // last one asks for more width.
    for (int pass = 0; pass < kSizingPasses; ++pass) {
        radius = pie_radius(area, widest, names.height());
        labels_ = pie_labels(texts, {centre.x(), centre.y(), radius, area}, kLabelSpacing);
        double needed = widest;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (labels_[i].share_beside)
                needed = std::max(needed, texts[i].both_width);
        }
        if (needed == widest)
            break;
        widest = needed;
    }
    // The pie stands in the middle of its plot area, its size a share of the smaller side.
    wedges_->setPieSize(std::clamp(2 * radius / std::min(plot.width(), plot.height()), 0.1, 1.0));

    bool legend_grew = false;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        // The insertion stands before the || so that it runs for every such wedge; it yields true
        // only for a wedge not listed before.
        if (labels_[i].in_legend)
            legend_grew = in_legend_.insert(i).second || legend_grew;
    }
    const QList<QLegendMarker*> markers = c->legend()->markers(wedges_);
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const PieLabel& label = labels_[i];
        if (in_legend_.contains(i) && !label.in_legend) {
            // Listed in the legend already: not drawn twice.
            labels_[i] = PieLabel{};
            // Resetting the label drops its share as well, which the marker text already holds.
            // The flag is set again so that labels() reports the wedge as listed.
            labels_[i].in_legend = true;
            continue;
        }
        if (label.share)
            drawn_.append(add_text(c, qt_text(pie_.wedges[i].text), share_font, *label.share));
        if (label.name) {
            const QString text =
                label.share_beside ? beside_text(pie_.wedges[i]) : qt_text(pie_.wedges[i].label);
            drawn_.append(add_text(c, text, name_font, *label.name));
            QPainterPath leader(QPointF(label.leader[0].x, label.leader[0].y));
            leader.lineTo(label.leader[1].x, label.leader[1].y);
            leader.lineTo(label.leader[2].x, label.leader[2].y);
            auto* line = new QGraphicsPathItem(leader, c);
            line->setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
            line->setZValue(10);
            drawn_.append(line);
        }
    }
    // Set both ways, because a marker shown by an earlier layout must disappear once a resize has
    // emptied in_legend_.
    for (qsizetype i = 0; i < markers.size(); ++i)
        markers[i]->setVisible(in_legend_.contains(static_cast<std::size_t>(i)));
    if (legend_grew)
        c->legend()->show();
    laying_out_ = false;
}

}  // namespace rwd
