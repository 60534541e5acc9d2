#include "adherence/code_hover.h"

#include <QMouseEvent>
#include <cmath>

#include <qcustomplot.h>

#include "common/ui/handlers.h"

namespace rwd {

CodeHover::CodeHover(QCustomPlot* plot, AdherenceChart chart)
    : QObject(plot), plot_(plot), chart_(std::move(chart)), note_(plot) {
    plot->setMouseTracking(true);
    connect(plot, &QCustomPlot::mouseMove, this,
            [this](QMouseEvent* event) { guarded([this, event] { pointer_moved(event); }); });
}

std::optional<std::string> CodeHover::annotation_at(QPointF pixel) const {
    if (!plot_ || !plot_->axisRect()->rect().contains(pixel.toPoint()))
        return std::nullopt;
    const double position = std::round(plot_->xAxis->pixelToCoord(pixel.x()));
    if (!(position >= 0 && position < static_cast<double>(chart_.codes.size())))
        return std::nullopt;
    return code_annotation(chart_, static_cast<std::size_t>(position));
}

void CodeHover::pointer_moved(QMouseEvent* event) {
    note_.follow(event, [this](QPointF pixel) { return annotation_at(pixel); });
}

}  // namespace rwd
