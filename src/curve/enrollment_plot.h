#pragma once

#include <qcustomplot.h>

#include "curve/enrollment_chart.h"

namespace rwd {

// Names of the enrollment chart's plottables, by which the chart can be read back.
inline constexpr const char* kLeadInName = "lead-in";
inline constexpr const char* kSegmentsName = "segmenti %1";  // %1: palette number
inline constexpr const char* kLastDatesName = "dmaxT";
inline constexpr const char* kEnrollmentCurveName = "Curva arruolamento";
inline constexpr const char* kSpansName = "diff_days";

// Axes of a chart with nothing drawn yet: dates on the left axis of the first axis
// rect, a second value axis on the right.
void show_empty_axes(QCustomPlot& plot);

// Draws the chart on the first axis rect (left axis: dates; right axis: the spans),
// replacing everything drawn before, the legend hidden. Does not replot.
void show_enrollment_chart(QCustomPlot& plot, const EnrollmentChart& chart);

}  // namespace rwd
