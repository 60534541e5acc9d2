#pragma once

#include <QPointer>
#include <cstddef>
#include <functional>
#include <vector>

#include <qcustomplot.h>

#include "common/chart/label_thinning.h"

namespace rwd {

// Ticks made for the range shown and the axis's length at each layout, at most one label per
// `spacing` pixels, so that dense categories or dates never pile up into a band: the labels
// left out appear as the user zooms in.
class ThinnedTicker : public QCPAxisTicker {
  public:
    using Make = std::function<std::vector<AxisTick>(double lo, double hi, std::size_t max)>;
    ThinnedTicker(QCPAxis* axis, double spacing, Make make);

    void generate(const QCPRange& range, const QLocale& locale, QChar format_char, int precision,
                  QVector<double>& ticks, QVector<double>* sub_ticks,
                  QVector<QString>* labels) override;

  private:
    QPointer<QCPAxis> axis_;
    double spacing_;
    Make make_;
};

// A category axis (category i at i) labelled with `labels`, thinned to one label per
// `spacing` pixels.
void set_category_labels(QCPAxis* axis, std::vector<std::string> labels, double spacing);

}  // namespace rwd
