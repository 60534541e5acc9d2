#pragma once

#include "cohort/cohort_charts.h"

class QWidget;

namespace rwd {

// A light pie of `width_in` × `height_in` inches: each wedge's label beside it,
// its share on it, the first wedge from the top, wedges clockwise.
QWidget* pie_chart_view(const PieChart& pie, double width_in, double height_in, QWidget* parent);

}  // namespace rwd
