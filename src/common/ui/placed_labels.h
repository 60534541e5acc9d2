#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include <qcustomplot.h>

#include "common/chart/label_placement.h"

namespace rwd {

// A text for a point of a graph (plot coordinates), with the sides it may take in order of
// preference.
struct PointLabel {
    QPointF at;
    QString text;
    QColor colour;
    std::vector<LabelSide> sides;
};

// The labels of a few points, placed again at every layout so that none covers another, a
// marker, the legend or, where it can be helped, a line, and none passes the axes; the
// legend goes where it covers the least. A label with no free place is left out.
class PlacedLabelsItem : public QCPAbstractItem {
  public:
    PlacedLabelsItem(QCustomPlot* plot, std::vector<PointLabel> labels, const QFont& font,
                     std::vector<QCPGraph*> graphs);

    const std::vector<PointLabel>& labels() const { return labels_; }
    // Where the last layout put each label (pixels); none for a label left out.
    const std::vector<std::optional<ChartBox>>& placed() const { return placed_; }
    // The widest and the tallest label, in pixels.
    QSizeF largest() const;

    double selectTest(const QPointF& pos, bool only_selectable,
                      QVariant* details = nullptr) const override;

  protected:
    void draw(QCPPainter* painter) override;

  private:
    void arrange();
    double marker_gap() const;

    std::vector<PointLabel> labels_;
    QFont font_;
    std::vector<QPointer<QCPGraph>> graphs_;
    std::vector<std::optional<ChartBox>> placed_;
};

}  // namespace rwd
