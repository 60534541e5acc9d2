/*
 * Measures and paints the label's text with QTextLayout in place of QLabel's own wrapping.
 * heightForWidth, sizeHint and paintEvent all go through lay_out and text_width, so the lines
 * painted are those the reported height was computed for.
 */
#include "curve/wrapping_label.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace rwd {
namespace {

// QTextLayout breaks a line at the Unicode line separator, not at a newline character.
QString with_line_separators(QString text) {
    return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

}  // namespace

double WrappingLabel::lay_out(QTextLayout& layout, double width) const {
    QTextOption option(alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width comes first, because it decides how much text the line takes; its height then
        // places the next line.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

int WrappingLabel::text_width(int width) const {
    const int frame = 2 * (frameWidth() + margin());
    // At least 1, even when frame and margins use up the whole width.
    return std::max(1, width - frame - contentsMargins().left() - contentsMargins().right());
}

int WrappingLabel::heightForWidth(int width) const {
    QTextLayout layout(with_line_separators(text()), font());
    const double height = lay_out(layout, text_width(width));
    // Rounded up so the last line isn't clipped: 40.2 becomes 41.
    return static_cast<int>(std::ceil(height)) + 2 * (frameWidth() + margin()) +
           contentsMargins().top() + contentsMargins().bottom();
}

QSize WrappingLabel::sizeHint() const {
    // A maximum width set on the label is used in full; otherwise QLabel's own hint decides.
    const int width =
        maximumWidth() < QWIDGETSIZE_MAX ? maximumWidth() : QLabel::sizeHint().width();
    return {width, heightForWidth(width)};
}

void WrappingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    QTextLayout layout(with_line_separators(text()), font());
    lay_out(layout, text_width(width()));
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    layout.draw(&painter, area.topLeft());
}

}  // namespace rwd
