#pragma once

#include <QChartView>
#include <QList>
#include <set>
#include <vector>

#include "cohort/cohort_charts.h"
#include "common/chart/pie_labels.h"

class QGraphicsItem;
class QPieSeries;

namespace rwd {

// A light pie, at least `width_in` × `height_in` inches and growing with its place: the first
// wedge from the top, wedges clockwise, each share on its wedge where it fits, the names beside
// the pie joined to their wedges by leader lines, a name that finds no room in the legend.
// The texts are laid out again whenever the pie changes size.
class PieChartView : public QChartView {
    Q_OBJECT

  public:
    PieChartView(const PieChart& pie, double width_in, double height_in, QWidget* parent);

    const PieChart& pie() const { return pie_; }
    // Where the last layout put each wedge's texts (pixels of the chart).
    const std::vector<PieLabel>& labels() const { return labels_; }
    QPieSeries* wedges() const { return wedges_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void lay_out_labels();

    PieChart pie_;
    QPieSeries* wedges_;
    std::vector<PieLabel> labels_;
    QList<QGraphicsItem*> drawn_;
    // Once listed, kept until the size changes: the room the legend takes must not flicker.
    std::set<std::size_t> in_legend_;
    bool laying_out_ = false;
};

}  // namespace rwd
