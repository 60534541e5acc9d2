#pragma once

#include <cstddef>

#include "curve/enrollment_chart.h"

namespace rwd {

// What a plot shows of the enrollment chart: the ranges in view (positions across, chart days
// up) over the plot's pixel columns and rows.
struct PlotView {
    ChartRange x;
    ChartRange y;
    std::size_t columns = 0;
    std::size_t rows = 0;

    bool operator==(const PlotView&) const = default;
};

// Positions [from, to).
struct PositionRange {
    std::size_t from = 0;
    std::size_t to = 0;

    std::size_t size() const { return to - from; }
    bool contains(const PositionRange& other) const { return from <= other.from && other.to <= to; }
    bool operator==(const PositionRange&) const = default;
};

// The positions of `patients` that lie within the view's horizontal range.
PositionRange positions_in_view(const PlotView& view, std::size_t patients);

}  // namespace rwd
