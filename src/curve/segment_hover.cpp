/*
 * Supplies the note beside the pointer with text as the mouse moves over a plot. Each move passes
 * through pointer_moved to note_, which is handed annotation_at as its source. annotation_at asks
 * the reduced picture if one is set and the segment lookup otherwise; each answer_with overload
 * sets one of the two and clears the other.
 */
#include "curve/segment_hover.h"

#include <QMouseEvent>
#include <cmath>

#include <qcustomplot.h>

#include "common/ui/handlers.h"

namespace rwd {
namespace {

// How close, in pixels, the pointer must come to a segment.
constexpr double kReach = 4;

}  // namespace

SegmentHover::SegmentHover(QCustomPlot* plot, std::shared_ptr<const EnrollmentChart> chart)
    : QObject(plot), plot_(plot), chart_(std::move(chart)), note_(plot) {
    // Without tracking, Qt reports moves only while a mouse button is held down.
    plot->setMouseTracking(true);
    connect(plot, &QCustomPlot::mouseMove, this,
            [this](QMouseEvent* event) { guarded([this, event] { pointer_moved(event); }); });
}

SegmentHover::~SegmentHover() = default;

void SegmentHover::answer_with(SegmentLookup lookup) {
    lookup_ = std::move(lookup);
    picture_.reset();
}

void SegmentHover::answer_with(std::shared_ptr<const ReducedPicture> picture) {
    lookup_ = SegmentLookup();
    picture_ = std::move(picture);
}

std::optional<std::string> SegmentHover::annotation_at(QPointF pixel) const {
    // The QPointer turns null once the plot is destroyed.
    if (!plot_)
        return std::nullopt;
    const QCPAxis* x = plot_->xAxis;
    const QCPAxis* y = plot_->yAxis;
    if (!plot_->axisRect()->rect().contains(pixel.toPoint()))
        return std::nullopt;
    const double px = x->pixelToCoord(pixel.x());
    const double py = y->pixelToCoord(pixel.y());
    if (picture_)
        return reduced_annotation(*chart_, *picture_, px, py, static_cast<std::size_t>(kReach));
    // The reach is fixed in pixels, so its size in chart units depends on the current zoom and is
    // worked out per query. std::abs is needed because pixel y grows downwards.
    const double x_reach = std::abs(x->pixelToCoord(pixel.x() + kReach) - px);
    const double y_reach = std::abs(y->pixelToCoord(pixel.y() + kReach) - py);
    const std::optional<std::size_t> found = lookup_.find(px, py, x_reach, y_reach);
    if (!found)
        return std::nullopt;
    return lookup_.annotation(*found);
}

QString SegmentHover::shown() const {
    return note_.shown();
}

void SegmentHover::pointer_moved(QMouseEvent* event) {
    note_.follow(event, [this](QPointF pixel) { return annotation_at(pixel); });
}

}  // namespace rwd
