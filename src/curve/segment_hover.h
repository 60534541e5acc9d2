#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "common/ui/pointer_note.h"
#include "curve/enrollment_chart.h"
#include "curve/reduced_picture.h"
#include "curve/segment_lookup.h"

class QCustomPlot;
class QMouseEvent;

namespace rwd {

// The hover handler of one drawing: while the pointer rests on one of its segments,
// an annotation beside the pointer names the patient and the segment's dates; it
// goes when the pointer leaves the segment. Where a pixel column shows several patients
// it names them all instead. Deleting the handler removes its annotation, so a redraw
// can replace it.
class SegmentHover : public QObject {
    Q_OBJECT

  public:
    SegmentHover(QCustomPlot* plot, std::shared_ptr<const EnrollmentChart> chart);
    ~SegmentHover() override;

    // The segments drawn in full now.
    void answer_with(SegmentLookup lookup);
    // The reduced picture drawn now.
    void answer_with(std::shared_ptr<const ReducedPicture> picture);

    // The annotation of the segment under a pixel position of the plot, if any.
    std::optional<std::string> annotation_at(QPointF pixel) const;
    // The annotation on screen now; empty when none is shown.
    QString shown() const;

  private:
    void pointer_moved(QMouseEvent* event);

    QPointer<QCustomPlot> plot_;
    std::shared_ptr<const EnrollmentChart> chart_;
    SegmentLookup lookup_;
    std::shared_ptr<const ReducedPicture> picture_;  // null while the detail is drawn
    PointerNote note_;
};

}  // namespace rwd
