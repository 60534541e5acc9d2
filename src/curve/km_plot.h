#pragma once

class QCPAxis;
class QCustomPlot;

namespace rwd {

struct KmChart;

// Draws a Kaplan–Meier chart: the band, the step curve, the censoring marks, the dashed lines
// at 0.5 and at the median, the axes with ticks at the marks, and under the plot a second
// month axis that carries the numbers at risk and follows the first when the plot is panned
// or zoomed. Returns that axis.
QCPAxis* draw_km_chart(QCustomPlot& plot, const KmChart& chart);

}  // namespace rwd
