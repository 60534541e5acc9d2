#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include "curve/enrollment_chart.h"
#include "curve/enrollment_plot.h"
#include "curve/plot_view.h"
#include "curve/reduced_picture.h"
#include "curve/segment_hover.h"

class QCustomPlot;

namespace rwd {

// One drawing of the enrollment chart that follows pans, zooms and resizes: every timeline,
// gap mark and hover target while the patients in view fit the plot's pixels, the picture at
// the plot's resolution beyond. Deleting it removes its hover handler.
class EnrollmentView : public QObject {
    Q_OBJECT

  public:
    // Draws the chart on the plot, replacing everything drawn before. Does not replot; the
    // timelines follow at each replot's layout.
    EnrollmentView(QCustomPlot* plot, EnrollmentChart chart);

    SegmentHover* hover() const { return hover_; }
    // The positions drawn in full, or none while the reduced picture is drawn.
    std::optional<PositionRange> detail() const { return detail_; }
    // The reduced picture drawn now; null while the detail is drawn.
    const ReducedPicture* picture() const { return picture_.get(); }

  private:
    void fit();
    PlotView current_view() const;
    ChartRange current_spans() const;

    QPointer<QCustomPlot> plot_;
    std::shared_ptr<const EnrollmentChart> chart_;
    EnrollmentPlottables parts_;
    SegmentHover* hover_;
    std::optional<PlotView> fitted_;
    std::optional<ChartRange> fitted_spans_;
    std::optional<PositionRange> detail_;
    std::shared_ptr<const ReducedPicture> picture_;
};

}  // namespace rwd
