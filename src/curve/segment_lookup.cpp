/*
 * Finds the segment nearest to a chart point and words its annotation. find turns the horizontal
 * tolerance into a range of whole positions, searches the sorted targets for its start and scores
 * the candidates up to its end. The index it returns is what annotation takes.
 */
#include "curve/segment_lookup.h"

#include <algorithm>
#include <cmath>

#include "curve/chart_ticks.h"

namespace rwd {

SegmentLookup::SegmentLookup(std::vector<std::string> codes, std::vector<SegmentTarget> targets,
                             std::size_t first_position)
    : codes_(std::move(codes)), targets_(std::move(targets)), first_position_(first_position) {}

std::optional<std::size_t> SegmentLookup::find(double x, double y, double x_tolerance,
                                               double y_tolerance) const {
    if (targets_.empty() || !(x_tolerance >= 0) || !(y_tolerance >= 0))
        return std::nullopt;
    // For x = 2.4 and a tolerance of 0.5, first and last are both 2, so only that position is
    // searched.
    const double first = std::max(0.0, std::ceil(x - x_tolerance));
    const double last =
        std::min(static_cast<double>(targets_.back().position), std::floor(x + x_tolerance));
    if (!(first <= last))
        return std::nullopt;
    // Distances scaled by the tolerances, so that both axes weigh alike on screen.
    const auto scaled = [](double distance, double tolerance) {
        // With a zero tolerance, only a distance of 0 gets past the filter below, and this avoids
        // dividing 0 by 0.
        return tolerance > 0 ? distance / tolerance : 0.0;
    };
    std::optional<std::size_t> best;
    double best_score = 0;
    auto it = std::lower_bound(
        targets_.begin(), targets_.end(), static_cast<std::size_t>(first),
        [](const SegmentTarget& t, std::size_t position) { return t.position < position; });
    for (; it != targets_.end() && static_cast<double>(it->position) <= last; ++it) {
        const double start = chart_days(it->start);
        const double end = chart_days(it->end);
        // Zero when y lies between the two dates, else the distance to the nearer end.
        const double dy = y < start ? start - y : (y > end ? y - end : 0.0);
        const double dx = std::abs(x - static_cast<double>(it->position));
        if (dy > y_tolerance || dx > x_tolerance)
            continue;
        const double score = std::hypot(scaled(dx, x_tolerance), scaled(dy, y_tolerance));
        // On equal scores the earlier target stays: the lower position, then the earlier start.
        if (!best || score < best_score) {
            best = static_cast<std::size_t>(it - targets_.begin());
            best_score = score;
        }
    }
    return best;
}

std::string SegmentLookup::annotation(std::size_t i) const {
    const SegmentTarget& t = targets_[i];
    // With first_position_ 100, position 103 reads codes_[3].
    return "Code: " + codes_[t.position - first_position_] +
           "\nStart: " + t.start.format("%Y-%m-%d") + "\nEnd: " + t.end.format("%Y-%m-%d");
}

}  // namespace rwd
