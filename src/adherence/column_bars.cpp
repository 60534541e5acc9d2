#include "adherence/column_bars.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace rwd {

void ColumnBars::draw(QCPPainter* painter) {
    QCPAxis* keys = keyAxis();
    QCPAxis* values = valueAxis();
    if (!keys || !values || mDataContainer->isEmpty())
        return;
    if (std::abs(keys->coordToPixel(width()) - keys->coordToPixel(0)) >= 1) {
        QCPBars::draw(painter);
        return;
    }
    const QRect area = clipRect();
    if (area.width() <= 0)
        return;
    std::vector<double> highest(static_cast<std::size_t>(area.width()),
                                -std::numeric_limits<double>::infinity());
    QCPBarsDataContainer::const_iterator begin;
    QCPBarsDataContainer::const_iterator end;
    getVisibleDataBounds(begin, end);
    for (auto bar = begin; bar != end; ++bar) {
        const double column = std::floor(keys->coordToPixel(bar->key)) - area.left();
        if (column < 0 || column >= area.width() || std::isnan(bar->value))
            continue;
        double& top = highest[static_cast<std::size_t>(column)];
        top = std::max(top, bar->value);
    }
    const double base = values->coordToPixel(baseValue());
    QVector<QRectF> rects;
    for (std::size_t c = 0; c < highest.size(); ++c) {
        if (std::isinf(highest[c]))
            continue;
        const double top = values->coordToPixel(highest[c]);
        rects.append(QRectF(area.left() + static_cast<double>(c), std::min(top, base), 1,
                            std::abs(base - top)));
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush());
    painter->setAntialiasing(false);
    painter->drawRects(rects);
}

}  // namespace rwd
