#pragma once

#include <QFontMetricsF>
#include <cmath>
#include <vector>

#include <qcustomplot.h>

#include "common/chart/chart_box.h"

namespace rwd {

inline ChartBox box_of(const QRectF& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

// The boxes of a horizontal axis's tick labels as drawn (pixels): each label's extent along
// the axis (the text's height when turned upright, its width when level) and across it.
inline std::vector<ChartBox> tick_label_boxes(const QCPAxis& axis) {
    const QFontMetricsF metrics(axis.tickLabelFont());
    const bool upright = std::abs(std::abs(axis.tickLabelRotation()) - 90) < 1e-9;
    std::vector<ChartBox> boxes;
    const QVector<double> ticks = axis.tickVector();
    const QVector<QString> labels = axis.tickVectorLabels();
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        if (!axis.range().contains(ticks[i]))
            continue;
        const double along = upright ? metrics.height() : metrics.horizontalAdvance(labels[i]);
        const double across = upright ? metrics.horizontalAdvance(labels[i]) : metrics.height();
        boxes.push_back({axis.coordToPixel(ticks[i]) - along / 2, 0, along, across});
    }
    return boxes;
}

}  // namespace rwd
