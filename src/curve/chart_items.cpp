#include "curve/chart_items.h"

#include <QFontMetricsF>

namespace rwd {

TextMarksItem::TextMarksItem(QCustomPlot* plot, QCPAxis* key_axis, QCPAxis* value_axis,
                             std::vector<Mark> marks, const QFont& font, const QColor& colour,
                             Qt::Alignment align)
    : QCPAbstractItem(plot),
      key_axis_(key_axis),
      value_axis_(value_axis),
      marks_(std::move(marks)),
      font_(font),
      colour_(colour),
      align_(align) {
    setClipAxisRect(key_axis->axisRect());
    setSelectable(false);
}

double TextMarksItem::selectTest(const QPointF&, bool, QVariant*) const {
    return -1;
}

void TextMarksItem::draw(QCPPainter* painter) {
    if (!key_axis_ || !value_axis_)
        return;
    painter->setFont(font_);
    painter->setPen(colour_);
    const QFontMetricsF metrics(font_, painter->device());
    const QRectF visible = clipRect();
    // Marks a little outside still show part of their text.
    const double reach = metrics.height() * 4;
    for (const Mark& mark : marks_) {
        const double px = key_axis_->coordToPixel(mark.x);
        const double py = value_axis_->coordToPixel(mark.y);
        if (px < visible.left() - reach || px > visible.right() + reach ||
            py < visible.top() - reach || py > visible.bottom() + reach)
            continue;
        const double left =
            align_ & Qt::AlignRight ? px - metrics.horizontalAdvance(mark.text) : px;
        painter->drawText(QPointF(left, py), mark.text);
    }
}

BoxedTextItem::BoxedTextItem(QCustomPlot* plot, const QString& text, const QFont& font,
                             const QColor& fill)
    : QCPAbstractItem(plot),
      position(createPosition(QStringLiteral("position"))),
      text_(text),
      font_(font),
      fill_(fill) {
    setSelectable(false);
}

double BoxedTextItem::selectTest(const QPointF&, bool, QVariant*) const {
    return -1;
}

void BoxedTextItem::draw(QCPPainter* painter) {
    const QFontMetricsF metrics(font_, painter->device());
    const QPointF baseline = position->pixelPosition();
    const double pad = 0.3 * metrics.height();
    const QRectF box(baseline.x() - pad, baseline.y() - metrics.ascent() - pad,
                     metrics.horizontalAdvance(text_) + 2 * pad,
                     metrics.ascent() + metrics.descent() + 2 * pad);
    QColor edge(Qt::black);
    edge.setAlphaF(fill_.alphaF());
    painter->setPen(QPen(edge, 1));
    painter->setBrush(fill_);
    painter->drawRoundedRect(box, pad, pad);
    painter->setFont(font_);
    painter->setPen(Qt::black);
    painter->drawText(baseline, text_);
}

}  // namespace rwd
