#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <utility>
#include <vector>

#include <qcustomplot.h>

#include "common/chart/axis_room.h"

namespace rwd {

// A light chart (white background, light-grey grid) embedded in a window, sized in inches,
// with an optional navigation toolbar: Home, Pan, Zoom (to a rectangle) and Salva (PNG or
// PDF through the dialogs service).
class ChartArea : public QWidget {
    Q_OBJECT

  public:
    ChartArea(double width_in, double height_in, bool toolbar, QWidget* parent = nullptr);

    QCustomPlot* plot() const { return plot_; }

    // The plot's preferred size in pixels: inches times the logical dots per inch.
    QSize figure_size() const { return figure_size_; }

    // Call after drawing: Home brings back the axis ranges of this moment.
    // Before the first call Home fits the axes to the data.
    void remember_home();

  private:
    void add_toolbar();
    void update_mode();
    void go_home();
    void save_image();

    QSize figure_size_;
    QCustomPlot* plot_;
    QAction* pan_ = nullptr;
    QAction* zoom_ = nullptr;
    std::vector<std::pair<QPointer<QCPAxis>, QCPRange>> home_;
};

// Sets the axis of a chart area's plot to show `data` with `before` pixels free below it and
// `after` above it, and keeps that room whenever the axis changes length until the user pans
// or zooms (Home brings it back): what is drawn at the data's limits stays inside the axes.
void keep_room(QCPAxis* axis, AxisSpan data, double before, double after);

}  // namespace rwd
