#pragma once

#include <qcustomplot.h>

namespace rwd {

// Bars that stay visible when there are more of them than pixel columns: half a million
// codes make bars far thinner than a pixel, which the painter leaves out. Below a pixel
// per bar, each pixel column is drawn as one bar up to the highest value among its bars.
class ColumnBars : public QCPBars {
  public:
    using QCPBars::QCPBars;

  protected:
    void draw(QCPPainter* painter) override;
};

}  // namespace rwd
