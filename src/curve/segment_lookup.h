#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/data/datetime.h"

namespace rwd {

// One hover target: the segment of the patient at `position` from one dispensing
// date to the next.
struct SegmentTarget {
    std::size_t position;
    DateTime start;
    DateTime end;
};

// The segments of one drawing, found by a point of the chart without one object per
// segment: a search among the segments sorted by position and start.
class SegmentLookup {
  public:
    SegmentLookup() = default;
    // codes[i] is the code of position first_position + i; targets sorted by position,
    // then by start.
    SegmentLookup(std::vector<std::string> codes, std::vector<SegmentTarget> targets,
                  std::size_t first_position = 0);

    std::size_t size() const { return targets_.size(); }
    const SegmentTarget& target(std::size_t i) const { return targets_[i]; }

    // The segment nearest to (x, y) in chart units (x a position, y chart days) among
    // those within x_tolerance horizontally and y_tolerance vertically of it.
    std::optional<std::size_t> find(double x, double y, double x_tolerance,
                                    double y_tolerance) const;

    // "Code: {code}\nStart: {start}\nEnd: {end}", the dates as "%Y-%m-%d".
    std::string annotation(std::size_t i) const;

  private:
    std::vector<std::string> codes_;
    std::vector<SegmentTarget> targets_;
    std::size_t first_position_ = 0;
};

}  // namespace rwd
