/*
 * Finds room for texts on a chart by trying a fixed list of candidate boxes, not by searching
 * freely. place_labels takes the labels in order and gives each the first candidate that is free,
 * so earlier labels have priority and block later ones. legend_place must always return a place,
 * so it picks the candidate that covers the fewest obstacles. Both rely on the overlap and
 * crossing tests of ChartBox, under which boxes may touch.
 */
#include "common/chart/label_placement.h"

#include <array>
#include <limits>

namespace rwd {
namespace {

bool clear_of_boxes(const ChartBox& box, const std::vector<ChartBox>& boxes) {
    for (const ChartBox& other : boxes) {
        if (box.overlaps(other))
            return false;
    }
    return true;
}

bool clear_of_lines(const ChartBox& box, const std::vector<ChartSegment>& lines) {
    for (const ChartSegment& s : lines) {
        if (box.crossed_by(s.x0, s.y0, s.x1, s.y1))
            return false;
    }
    return true;
}

}  // namespace

// The gap separates the point from the box's near edge, and on the diagonal sides it applies both
// across and down. For a point at (100, 100), a text of 40 by 10 and a gap of 5, AboveRight gives
// left 105 and top 85.
ChartBox label_box(const LabelRequest& label, LabelSide side) {
    const double w = label.width;
    const double h = label.height;
    const double g = label.gap;
    switch (side) {
        case LabelSide::AboveLeft:
            return {label.x - g - w, label.y - g - h, w, h};
        case LabelSide::AboveRight:
            return {label.x + g, label.y - g - h, w, h};
        case LabelSide::BelowLeft:
            return {label.x - g - w, label.y + g, w, h};
        case LabelSide::BelowRight:
            return {label.x + g, label.y + g, w, h};
        case LabelSide::Above:
            return {label.x - w / 2, label.y - g - h, w, h};
        case LabelSide::Below:
            return {label.x - w / 2, label.y + g, w, h};
        case LabelSide::Left:
            return {label.x - g - w, label.y - h / 2, w, h};
        case LabelSide::Right:
            return {label.x + g, label.y - h / 2, w, h};
    }
    return {label.x, label.y, w, h};
}

std::vector<std::optional<ChartBox>> place_labels(const std::vector<LabelRequest>& labels,
                                                  const ChartBox& area,
                                                  const ChartObstacles& obstacles) {
    std::vector<std::optional<ChartBox>> placed;
    // A copy, because each placed label is added to it as an obstacle for the labels after it.
    std::vector<ChartBox> taken = obstacles.boxes;
    for (const LabelRequest& label : labels) {
        std::optional<ChartBox> chosen;
        // Clear of the lines near the point, then a little farther out; else over a line.
        const LabelRequest farther{label.x,      label.y,     label.width,
                                   label.height, label.sides, label.gap + label.height};
        // All sides are tried in one round before the next begins, so a farther place clear of
        // lines wins over a near one across a line. Staying inside the area and off other boxes is
        // required in every round; only the lines are given up.
        for (const auto& [request, mind_lines] :
             {std::pair{&label, true}, std::pair{&farther, true}, std::pair{&label, false}}) {
            for (const LabelSide side : request->sides) {
                const ChartBox box = label_box(*request, side);
                if (box.inside(area) && clear_of_boxes(box, taken) &&
                    (!mind_lines || clear_of_lines(box, obstacles.lines))) {
                    chosen = box;
                    break;
                }
            }
            if (chosen)
                break;
        }
        if (chosen)
            taken.push_back(*chosen);
        // A label without room still gets an empty entry, so that result i belongs to label i.
        placed.push_back(chosen);
    }
    return placed;
}

ChartBox legend_place(double width, double height, const ChartBox& area, double margin,
                      const ChartObstacles& obstacles) {
    const double left = area.left + margin;
    const double right = area.right() - margin - width;
    const double middle_x = area.left + (area.width - width) / 2;
    const double top = area.top + margin;
    const double bottom = area.bottom() - margin - height;
    const double middle_y = area.top + (area.height - height) / 2;
    // The order is the preference, corners first, beginning at the top right.
    const std::array<ChartBox, 8> places{{{right, top, width, height},
                                          {left, top, width, height},
                                          {left, bottom, width, height},
                                          {right, bottom, width, height},
                                          {right, middle_y, width, height},
                                          {left, middle_y, width, height},
                                          {middle_x, bottom, width, height},
                                          {middle_x, top, width, height}}};
    ChartBox best = places.front();
    std::size_t fewest = std::numeric_limits<std::size_t>::max();
    for (const ChartBox& place : places) {
        // A box and a line weigh the same, one each, however much of the place they take up.
        std::size_t covered = 0;
        for (const ChartBox& box : obstacles.boxes)
            covered += place.overlaps(box) ? 1 : 0;
        for (const ChartSegment& s : obstacles.lines)
            covered += place.crossed_by(s.x0, s.y0, s.x1, s.y1) ? 1 : 0;
        // Strictly fewer, so on a tie the earlier place stays; with no obstacles the legend goes
        // to the top right.
        if (covered < fewest) {
            fewest = covered;
            best = place;
        }
    }
    return best;
}

}  // namespace rwd
