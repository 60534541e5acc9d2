#pragma once

#include "adherence/adherence_chart.h"

class QCustomPlot;

namespace rwd {

// Legend names of the chart's plottables, in legend order.
inline constexpr const char* kPdcBarsName = "PDC (Arith)";
inline constexpr const char* kPersLineName = "pers";

// Two empty axes: the left one and the right one, nothing drawn.
void show_empty_adherence_axes(QCustomPlot& plot);

// Replaces whatever the plot shows by the chart: PDC bars and the three "Avg" lines on
// the left axis (fixed 0 to 1.2), the pers line on the right axis, one legend upper left.
void show_adherence_chart(QCustomPlot& plot, const AdherenceChart& chart);

}  // namespace rwd
