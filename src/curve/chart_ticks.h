#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "common/chart/label_thinning.h"
#include "common/data/datetime.h"

namespace rwd {

// The enrollment chart measures dates in days since 1970-01-01, so 0.5 is half a day.
double chart_days(DateTime t);

// The first days of January and July within [lo, hi] (chart days), labelled "%d/%m/%Y".
// When more than max_ticks would fall in the range, only every second, third, ... of
// them, counted from January of year 0, so that labels never pile up when the user
// zooms far out and stay put while panning.
std::vector<AxisTick> six_monthly_ticks(
    double lo, double hi, std::size_t max_ticks = std::numeric_limits<std::size_t>::max());

}  // namespace rwd
