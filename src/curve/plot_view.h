#pragma once

#include <algorithm>
#include <cmath>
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

// Pixel rows and columns of chart coordinates: the column of x counts from the left edge of
// the view, the row of y from its top edge.
class PixelScale {
  public:
    // Valid for views of positive size: columns and rows > 0, lo < hi on both axes.
    explicit PixelScale(const PlotView& view)
        : view_(view),
          per_column_(static_cast<double>(view.columns) / (view.x.hi - view.x.lo)),
          per_row_(static_cast<double>(view.rows) / (view.y.hi - view.y.lo)) {}

    // May lie outside [0, columns).
    double column(double x) const { return std::floor((x - view_.x.lo) * per_column_); }
    double row(double y) const { return std::floor((view_.y.hi - y) * per_row_); }
    std::size_t clamped_row(double y) const {
        return static_cast<std::size_t>(
            std::clamp(row(y), 0.0, static_cast<double>(view_.rows) - 1));
    }
    // Chart coordinates of the centre of a column or row, which may lie outside the view.
    double column_centre(double c) const { return view_.x.lo + (c + 0.5) / per_column_; }
    double row_centre(double r) const { return view_.y.hi - (r + 0.5) / per_row_; }

  private:
    PlotView view_;
    double per_column_;
    double per_row_;
};

// The positions of `patients` that lie within the view's horizontal range.
PositionRange positions_in_view(const PlotView& view, std::size_t patients);

}  // namespace rwd
