#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <optional>
#include <string>

#include "adherence/adherence_chart.h"
#include "common/ui/pointer_note.h"

class QCustomPlot;
class QMouseEvent;

namespace rwd {

// The hover of one adherence chart: over a code's place, a note beside the pointer names the
// code with its PDC and pers, also where the axis had no room for its label.
class CodeHover : public QObject {
    Q_OBJECT

  public:
    CodeHover(QCustomPlot* plot, AdherenceChart chart);

    // The note of the code under a pixel position of the plot, if any.
    std::optional<std::string> annotation_at(QPointF pixel) const;
    QString shown() const { return note_.shown(); }

  private:
    void pointer_moved(QMouseEvent* event);

    QPointer<QCustomPlot> plot_;
    AdherenceChart chart_;
    PointerNote note_;
};

}  // namespace rwd
