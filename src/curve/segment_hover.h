#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <optional>
#include <string>

#include "curve/segment_lookup.h"

class QCustomPlot;
class QCPItemText;
class QMouseEvent;

namespace rwd {

// The hover handler of one drawing: while the pointer rests on one of its segments,
// an annotation beside the pointer names the patient and the segment's dates; it
// goes when the pointer leaves the segment. Deleting the handler removes its
// annotation, so a redraw can replace it.
class SegmentHover : public QObject {
    Q_OBJECT

  public:
    SegmentHover(QCustomPlot* plot, SegmentLookup lookup);
    ~SegmentHover() override;

    // The annotation of the segment under a pixel position of the plot, if any.
    std::optional<std::string> annotation_at(QPointF pixel) const;
    // The annotation on screen now; empty when none is shown.
    QString shown() const;

  private:
    void pointer_moved(QMouseEvent* event);
    void show_at(QPointF pixel, const std::string& text);
    void hide();

    QPointer<QCustomPlot> plot_;
    SegmentLookup lookup_;
    QPointer<QCPItemText> label_;
};

}  // namespace rwd
