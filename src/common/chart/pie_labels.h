#pragma once

#include <array>
#include <optional>
#include <vector>

#include "common/chart/chart_box.h"

namespace rwd {

// The texts of one wedge, measured in pixels: its name, its share, and both on one line
// (name then share) for when the share does not fit on the wedge.
struct PieWedgeTexts {
    double value;
    double name_width;
    double share_width;
    double both_width;
    double height;
};

struct PieGeometry {
    double centre_x;
    double centre_y;
    double radius;
    ChartBox area;  // where labels may go
};

struct ChartPoint {
    double x;
    double y;
};

// Where one wedge's texts go.
struct PieLabel {
    std::optional<ChartBox> share;  // on the wedge
    std::optional<ChartBox> name;   // beside the pie, with the share when it is not on the wedge
    bool share_beside = false;      // the share does not fit on the wedge
    std::array<ChartPoint, 3> leader{};  // from the wedge's edge to the name, when there is one
    bool in_legend = false;              // no room beside the pie: listed in a legend instead
};

// Lays out the labels of a pie whose first wedge starts at the top, wedges clockwise: a
// share goes on its wedge where it fits inside it, the names in a column on each side of the
// pie (right for wedges whose middle lies right of the centre), each at the height of its
// wedge where the column has room, joined to it by a leader line; the names of the smallest
// wedges that the columns cannot hold go into the legend. No two texts overlap.
std::vector<PieLabel> pie_labels(const std::vector<PieWedgeTexts>& wedges, const PieGeometry& pie,
                                 double spacing);

// The largest radius that leaves the columns of names (the widest `widest` pixels) room
// beside the pie within `area`, and room above and below it.
double pie_radius(const ChartBox& area, double widest, double height);

}  // namespace rwd
