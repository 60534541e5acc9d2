#include "curve/segment_hover.h"

#include <QMouseEvent>
#include <cmath>

#include <qcustomplot.h>

#include "common/ui/handlers.h"

namespace rwd {
namespace {

// How close, in pixels, the pointer must come to a segment.
constexpr double kReach = 4;
// The annotation's corner keeps this far from the pointer.
constexpr double kOffset = 12;

const QString kLayer = QStringLiteral("overlay");

}  // namespace

SegmentHover::SegmentHover(QCustomPlot* plot, SegmentLookup lookup)
    : QObject(plot), plot_(plot), lookup_(std::move(lookup)) {
    plot->setMouseTracking(true);
    connect(plot, &QCustomPlot::mouseMove, this,
            [this](QMouseEvent* event) { guarded([this, event] { pointer_moved(event); }); });
}

SegmentHover::~SegmentHover() {
    if (plot_ && label_)
        plot_->removeItem(label_);
}

std::optional<std::string> SegmentHover::annotation_at(QPointF pixel) const {
    if (!plot_)
        return std::nullopt;
    const QCPAxis* x = plot_->xAxis;
    const QCPAxis* y = plot_->yAxis;
    if (!plot_->axisRect()->rect().contains(pixel.toPoint()))
        return std::nullopt;
    const double px = x->pixelToCoord(pixel.x());
    const double py = y->pixelToCoord(pixel.y());
    const double x_reach = std::abs(x->pixelToCoord(pixel.x() + kReach) - px);
    const double y_reach = std::abs(y->pixelToCoord(pixel.y() + kReach) - py);
    const std::optional<std::size_t> found = lookup_.find(px, py, x_reach, y_reach);
    if (!found)
        return std::nullopt;
    return lookup_.annotation(*found);
}

QString SegmentHover::shown() const {
    return label_ && label_->visible() ? label_->text() : QString();
}

void SegmentHover::pointer_moved(QMouseEvent* event) {
    // While panning or zooming with a button held, no annotation.
    const std::optional<std::string> text =
        event->buttons() == Qt::NoButton ? annotation_at(event->position()) : std::nullopt;
    if (text) {
        show_at(event->position(), *text);
    } else {
        hide();
    }
}

void SegmentHover::show_at(QPointF pixel, const std::string& text) {
    if (!label_) {
        label_ = new QCPItemText(plot_);
        label_->setLayer(kLayer);
        label_->setClipToAxisRect(false);
        label_->setSelectable(false);
        label_->position->setType(QCPItemPosition::ptAbsolute);
        label_->setTextAlignment(Qt::AlignLeft);
        label_->setPadding(QMargins(6, 4, 6, 4));
        label_->setBrush(QColor(255, 255, 224, 235));
        label_->setPen(QPen(QColor(0x80, 0x80, 0x80)));
        label_->setColor(Qt::black);
    }
    label_->setText(QString::fromStdString(text));
    // Beside the pointer, on the side where the plot has room.
    const QRect area = plot_->axisRect()->rect();
    const bool left = pixel.x() > area.center().x();
    const bool below = pixel.y() < area.center().y();
    label_->setPositionAlignment((left ? Qt::AlignRight : Qt::AlignLeft) |
                                 (below ? Qt::AlignTop : Qt::AlignBottom));
    label_->position->setCoords(pixel.x() + (left ? -kOffset : kOffset),
                                pixel.y() + (below ? kOffset : -kOffset));
    label_->setVisible(true);
    plot_->layer(kLayer)->replot();
}

void SegmentHover::hide() {
    if (!label_ || !label_->visible())
        return;
    label_->setVisible(false);
    plot_->layer(kLayer)->replot();
}

}  // namespace rwd
