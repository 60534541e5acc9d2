#pragma once

#include <QFont>
#include <QPainter>
#include <QRectF>

#include "report/report_chart.h"

namespace rwd {

// Paints a chart's geometry as vectors into `frame` (title, legend, axes, series, texts),
// `dots_per_mm` giving the device's scale and `base` the font of its texts.
void paint_report_chart(QPainter& painter, const ReportChart& chart, const QRectF& frame,
                        double dots_per_mm, const QFont& base);

}  // namespace rwd
