#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rwd {

struct AxisTick {
    double position;
    std::string label;
};

// The category positions (0 to count - 1) within [lo, hi] that get a label: all of them
// when at most max_labels fit, else the multiples of the smallest step that fits, so that
// labels stay put while panning.
std::vector<std::size_t> labelled_positions(double lo, double hi, std::size_t count,
                                            std::size_t max_labels);

// The ticks of those positions, each labelled with its category's label.
std::vector<AxisTick> labelled_ticks(double lo, double hi, const std::vector<std::string>& labels,
                                     std::size_t max_labels);

// How many labels fit along `length` pixels at one per `spacing` pixels; at least one.
std::size_t labels_that_fit(double length, double spacing);

// Of labels centred at `centres` (increasing) with their `widths`, those kept from the left,
// each clearing the last one kept by at least `gap` (all in one unit), so that a row of wide
// labels at close ticks never runs together.
std::vector<std::size_t> spaced_labels(const std::vector<double>& centres,
                                       const std::vector<double>& widths, double gap);

}  // namespace rwd
