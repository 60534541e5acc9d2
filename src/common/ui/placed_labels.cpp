#include "common/ui/placed_labels.h"

#include <QFontMetricsF>
#include <algorithm>

namespace rwd {
namespace {

constexpr double kLegendMargin = 7;

ChartBox box_of(const QRectF& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

}  // namespace

PlacedLabelsItem::PlacedLabelsItem(QCustomPlot* plot, std::vector<PointLabel> labels,
                                   const QFont& font, std::vector<QCPGraph*> graphs)
    : QCPAbstractItem(plot), labels_(std::move(labels)), font_(font) {
    setSelectable(false);
    for (QCPGraph* graph : graphs)
        graphs_.emplace_back(graph);
    connect(plot, &QCustomPlot::afterLayout, this, [this] { arrange(); });
}

double PlacedLabelsItem::selectTest(const QPointF&, bool, QVariant*) const {
    return -1;
}

QSizeF PlacedLabelsItem::largest() const {
    const QFontMetricsF metrics(font_, parentPlot());
    QSizeF size;
    for (const PointLabel& label : labels_) {
        size = size.expandedTo(QSizeF(metrics.horizontalAdvance(label.text), metrics.height()));
    }
    return size;
}

double PlacedLabelsItem::marker_gap() const {
    double size = 0;
    for (const auto& graph : graphs_) {
        if (graph)
            size = std::max(size, graph->scatterStyle().size());
    }
    return size / 2 + 2;
}

void PlacedLabelsItem::arrange() {
    placed_.assign(labels_.size(), std::nullopt);
    QCPAxisRect* rect = clipAxisRect();
    if (!rect || rect->width() <= 0 || rect->height() <= 0)
        return;
    const ChartBox area = box_of(rect->rect());
    const double gap = marker_gap();
    ChartObstacles obstacles;
    for (const auto& graph : graphs_) {
        if (!graph)
            continue;
        std::optional<QPointF> previous;
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) {
            const QPointF p = graph->coordsToPixels(it->key, it->value);
            obstacles.boxes.push_back({p.x() - gap, p.y() - gap, 2 * gap, 2 * gap});
            if (previous)
                obstacles.lines.push_back({previous->x(), previous->y(), p.x(), p.y()});
            previous = p;
        }
    }
    const QFontMetricsF metrics(font_, parentPlot());
    QCPAxis* x = rect->axis(QCPAxis::atBottom);
    QCPAxis* y = rect->axis(QCPAxis::atLeft);
    std::vector<LabelRequest> requests;
    for (const PointLabel& label : labels_) {
        requests.push_back({x->coordToPixel(label.at.x()), y->coordToPixel(label.at.y()),
                            metrics.horizontalAdvance(label.text), metrics.height(), label.sides,
                            gap});
    }

    QCPLegend* legend = parentPlot()->legend;
    if (legend && legend->visible() && legend->layout() == rect->insetLayout()) {
        // The legend avoids the labels where they would like to stand.
        ChartObstacles for_legend = obstacles;
        for (const LabelRequest& r : requests) {
            if (!r.sides.empty())
                for_legend.boxes.push_back(label_box(r, r.sides.front()));
        }
        const QSize size = legend->minimumOuterSizeHint();
        const ChartBox place =
            legend_place(size.width(), size.height(), area, kLegendMargin, for_legend);
        legend->setOuterRect(QRect(static_cast<int>(place.left), static_cast<int>(place.top),
                                   size.width(), size.height()));
        legend->update(QCPLayoutElement::upLayout);
        obstacles.boxes.push_back(box_of(legend->outerRect()));
    }
    placed_ = place_labels(requests, area, obstacles);
}

void PlacedLabelsItem::draw(QCPPainter* painter) {
    painter->setFont(font_);
    for (std::size_t i = 0; i < labels_.size() && i < placed_.size(); ++i) {
        if (!placed_[i])
            continue;
        const ChartBox& b = *placed_[i];
        painter->setPen(labels_[i].colour);
        painter->drawText(QRectF(b.left, b.top, b.width, b.height), Qt::AlignCenter,
                          labels_[i].text);
    }
}

}  // namespace rwd
