#pragma once

#include <qcustomplot.h>

#include <array>
#include <vector>

#include "curve/chart_detail.h"
#include "curve/enrollment_chart.h"
#include "curve/marker_runs.h"
#include "curve/reduced_picture.h"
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

class GapMarksItem;
class MarkerRunsItem;
class ReducedSegmentsItem;

// The pieces of a drawing that change with the patients in view.
struct EnrollmentPlottables {
    QCPCurve* lead_ins = nullptr;
    std::array<QCPCurve*, kTableau20.size()> segments{};  // by palette number
    QCPGraph* enrollment_curve = nullptr;
    GapMarksItem* gap_marks = nullptr;
    ReducedSegmentsItem* picture = nullptr;
    // Every marker while the detail is drawn; their pixels as runs on the reduced picture.
    QCPGraph* last_dates = nullptr;
    QCPGraph* spans = nullptr;
    MarkerRunsItem* last_date_runs = nullptr;
    MarkerRunsItem* span_runs = nullptr;
};

// Draws the chart on the first axis rect (left axis: dates; right axis: the spans),
// replacing everything drawn before, the legend hidden; lead-ins, segments and gap marks
// start empty (show_detail, show_reduced). Does not replot.
EnrollmentPlottables show_enrollment_chart(QCustomPlot& plot, const EnrollmentChart& chart);

// Every timeline of the detail's patients, as drawn when each has pixels of its own.
void show_detail(const EnrollmentPlottables& parts, const ChartDetail& detail);
// The picture at the plot's resolution in place of the timelines, the markers of the last
// dates and of the spans (second axis) as runs of their pixels.
void show_reduced(const EnrollmentPlottables& parts, const ReducedPicture& picture,
                  std::vector<MarkerRun> last_date_runs, std::vector<MarkerRun> span_runs);

// Adds a purple dashed line across the plot at the date `days` (chart days) with its
// "Punto xKM" legend entry, and shows the legend at the upper left. Lines accumulate
// until the chart is drawn again. Does not replot.
void add_xkm_line(QCustomPlot& plot, double days);

}  // namespace rwd
