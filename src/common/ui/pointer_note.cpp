#include "common/ui/pointer_note.h"

#include <qcustomplot.h>

namespace rwd {
namespace {

// The note's corner keeps this far from the pointer.
constexpr double kOffset = 12;

const QString kLayer = QStringLiteral("overlay");

}  // namespace

PointerNote::PointerNote(QCustomPlot* plot) : plot_(plot) {}

PointerNote::~PointerNote() {
    // A plot being destroyed (its hovers are its children) has already deleted its items, so
    // only a label still there means a whole plot to take it from.
    if (label_ && plot_)
        plot_->removeItem(label_);
}

QString PointerNote::shown() const {
    return label_ && label_->visible() ? label_->text() : QString();
}

void PointerNote::show_at(QPointF pixel, const QString& text) {
    if (!plot_)
        return;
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
    label_->setText(text);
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

void PointerNote::follow(const QMouseEvent* event,
                         const std::function<std::optional<std::string>(QPointF)>& note_at) {
    const std::optional<std::string> text =
        event->buttons() == Qt::NoButton ? note_at(event->position()) : std::nullopt;
    if (text)
        show_at(event->position(), QString::fromStdString(*text));
    else
        hide();
}

void PointerNote::hide() {
    if (!plot_ || !label_ || !label_->visible())
        return;
    label_->setVisible(false);
    plot_->layer(kLayer)->replot();
}

}  // namespace rwd
