#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "curve/enrollment_chart.h"
#include "curve/plot_view.h"

namespace rwd {

// Marks a pixel that no segment covers: below a lead-in, or empty.
inline constexpr std::uint8_t kLeadIn = kTableau20.size();
inline constexpr std::uint8_t kNoSegment = kLeadIn + 1;

// The enrollment chart at the plot's resolution, for views with more patients than pixel
// columns: each pixel column shows the patients whose positions fall in it.
struct ReducedPicture {
    PlotView view;
    // rows x columns, row 0 at the top: the palette number of the segments covering the
    // pixel, the highest where several do (the one drawn last in full detail); else kLeadIn
    // from the lower end of the date range up to the latest first date of the column's
    // patients, where their lead-ins run; else kNoSegment. Lead-ins as pixels: a dashed
    // line per column would line its dashes up into stripes across the plot.
    std::vector<std::uint8_t> colours;
    // The patients of column c are the positions [column_first[c], column_first[c + 1]).
    std::vector<std::size_t> column_first;
    // The gap marks whose "X" falls in one cell of mark_cell x mark_cell pixels merged into
    // that of the largest excess; the largest excesses first, so that where marks would
    // overlap on screen the longest gaps are the ones shown.
    std::vector<GapMark> gap_marks;

    std::uint8_t at(std::size_t column, std::size_t row) const {
        return colours[row * view.columns + column];
    }
    bool has_segment(std::size_t column, std::size_t row) const {
        return at(column, row) < kLeadIn;
    }
};

// The picture of the chart for a view, gap marks merged per cell of mark_cell pixels (at
// least 1): a cell about a mark's size keeps the marks few where hundreds of patients share a
// pixel column. Costs one pass over the dates and gap marks of the patients in view.
ReducedPicture reduced_picture(const EnrollmentChart& chart, const PlotView& view,
                               std::size_t mark_cell = 1);

// What the pointer at chart point (x, y) can truly say: the patients of its pixel column,
// when a segment of the column lies within `reach` pixel rows of it; nothing otherwise.
std::optional<std::string> reduced_annotation(const EnrollmentChart& chart,
                                              const ReducedPicture& picture, double x, double y,
                                              std::size_t reach);

}  // namespace rwd
