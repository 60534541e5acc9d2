#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QCustomPlot;
class QMouseEvent;
class QCPItemText;

namespace rwd {

// A note beside the pointer on a plot (what a hover tells), on the plot's overlay layer so
// that showing it repaints nothing else; it stands on the side where the plot has room.
// Destroying the note removes it from the plot.
class PointerNote {
  public:
    explicit PointerNote(QCustomPlot* plot);
    ~PointerNote();
    PointerNote(const PointerNote&) = delete;
    PointerNote& operator=(const PointerNote&) = delete;

    void show_at(QPointF pixel, const QString& text);
    void hide();
    // Follows the pointer: the note `note_at` gives for where it is, or none
    // while a button is held (panning or zooming) or where it gives none.
    void follow(const QMouseEvent* event,
                const std::function<std::optional<std::string>(QPointF)>& note_at);
    // The text on screen now; empty when none is shown.
    QString shown() const;

  private:
    QPointer<QCustomPlot> plot_;
    QPointer<QCPItemText> label_;
};

}  // namespace rwd
