/*
 * Keeps the drawn chart matched to the ranges and pixel size of its plot. The constructor draws
 * the fixed parts once and ties fit to the layout step of every replot. fit then keeps what is
 * there, draws a range of patients in full, or builds the reduced picture, and gives the hover the
 * matching targets. After a drawing, one of `detail_` and `picture_` is set and the other empty.
 */
#include "curve/enrollment_view.h"

#include <qcustomplot.h>

#include "common/ui/handlers.h"
#include "curve/chart_detail.h"
#include "curve/chart_items.h"

namespace rwd {

// Members are initialised in declaration order: `chart_` must stay ahead of `parts_` and `hover_`,
// which read it.
EnrollmentView::EnrollmentView(QCustomPlot* plot, EnrollmentChart chart)
    : QObject(plot),
      plot_(plot),
      chart_(std::make_shared<const EnrollmentChart>(std::move(chart))),
      parts_(show_enrollment_chart(*plot, *chart_)),
      hover_(new SegmentHover(plot, chart_)) {
    hover_->setParent(this);
    // After the layout the axes' ranges and lengths are final for this replot, and the
    // plottables are not drawn yet.
    connect(plot, &QCustomPlot::afterLayout, this, [this] { guarded([this] { fit(); }); });
}

PlotView EnrollmentView::current_view() const {
    const QRect rect = plot_->axisRect()->rect();
    // A negative width would wrap to a huge column count in the unsigned cast.
    return {{plot_->xAxis->range().lower, plot_->xAxis->range().upper},
            {plot_->yAxis->range().lower, plot_->yAxis->range().upper},
            static_cast<std::size_t>(std::max(0, rect.width())),
            static_cast<std::size_t>(std::max(0, rect.height()))};
}

ChartRange EnrollmentView::current_spans() const {
    return {plot_->yAxis2->range().lower, plot_->yAxis2->range().upper};
}

void EnrollmentView::fit() {
    if (!plot_)
        return;
    const PlotView view = current_view();
    const ChartRange spans = current_spans();
    if (fitted_ == view && fitted_spans_ == spans)
        return;
    fitted_ = view;
    fitted_spans_ = spans;
    if (const std::optional<PositionRange> wanted = detail_range(*chart_, view)) {
        // The detail drawn already covers a pan within its margins.
        if (detail_ && detail_->contains(positions_in_view(view, chart_->timelines.patients())))
            return;
        ChartDetail detail = chart_detail(*chart_, *wanted);
        show_detail(parts_, detail);
        hover_->answer_with(std::move(detail.hover));
        detail_ = wanted;
        picture_.reset();
        return;
    }
    picture_ = std::make_shared<const ReducedPicture>(
        reduced_picture(*chart_, view, parts_.gap_marks->cell()));
    // The spans belong to the second axis, so their runs use its value range with the same
    // positions and pixels.
    show_reduced(parts_, *picture_,
                 marker_runs(chart_->last_dates, view, parts_.last_date_runs->reach()),
                 marker_runs(chart_->spans, {view.x, spans, view.columns, view.rows},
                             parts_.span_runs->reach()));
    hover_->answer_with(picture_);
    // Otherwise zooming back in could take the old detail as still drawn.
    detail_.reset();
}

}  // namespace rwd
