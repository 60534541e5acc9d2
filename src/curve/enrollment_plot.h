#pragma once

#include <qcustomplot.h>

#include "curve/enrollment_chart.h"
#include "curve/ttd_columns.h"

namespace rwd {

// Names of the enrollment chart's plottables, by which the chart can be read back.
inline constexpr const char* kLeadInName = "lead-in";
inline constexpr const char* kSegmentsName = "segmenti %1";  // %1: palette number
inline constexpr const char* kLastDatesName = ttd_columns::dmaxT;
inline constexpr const char* kEnrollmentCurveName = "Curva arruolamento";
inline constexpr const char* kSpansName = ttd_columns::diff_days;
inline constexpr const char* kXkmName = "Punto xKM";

// Axes of a chart with nothing drawn yet: dates on the left axis of the first axis
// rect, a second value axis on the right.
void show_empty_axes(QCustomPlot& plot);

// Draws the chart on the first axis rect (left axis: dates; right axis: the spans),
// replacing everything drawn before, the legend hidden. Does not replot.
void show_enrollment_chart(QCustomPlot& plot, const EnrollmentChart& chart);

// Adds a purple dashed line across the plot at the date `days` (chart days) with its
// "Punto xKM" legend entry, and shows the legend at the upper left. Lines accumulate
// until the chart is drawn again. Does not replot.
void add_xkm_line(QCustomPlot& plot, double days);

}  // namespace rwd
