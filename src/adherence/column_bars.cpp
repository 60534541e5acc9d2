#include "adherence/column_bars.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "adherence/adherence_chart.h"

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
    std::vector<double> columns_of_keys;
    std::vector<double> values_of_bars;
    QCPBarsDataContainer::const_iterator begin;
    QCPBarsDataContainer::const_iterator end;
    getVisibleDataBounds(begin, end);
    for (auto bar = begin; bar != end; ++bar) {
        columns_of_keys.push_back(keys->coordToPixel(bar->key) - area.left());
        values_of_bars.push_back(bar->value);
    }
    const std::vector<std::optional<double>> highest =
        highest_per_column(columns_of_keys, values_of_bars, static_cast<std::size_t>(area.width()));
    const double base = values->coordToPixel(baseValue());
    QVector<QRectF> rects;
    for (std::size_t c = 0; c < highest.size(); ++c) {
        if (!highest[c])
            continue;
        const double top = values->coordToPixel(*highest[c]);
        rects.append(QRectF(area.left() + static_cast<double>(c), std::min(top, base), 1,
                            std::abs(base - top)));
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush());
    painter->setAntialiasing(false);
    painter->drawRects(rects);
}

}  // namespace rwd
