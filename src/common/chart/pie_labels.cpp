/*
 * Works out where the texts of a pie go: shares on the wedges, names in a column on either side,
 * the rest in a legend. pie_labels walks the wedges once, trying each share against its wedge with
 * inside_wedge and queueing each name at the height of its elbow. It then has spread settle each
 * column, dropping names until the rest fit, and turns the resulting tops into boxes and leader
 * lines. pie_radius uses the same column radius, so a pie sized by it agrees with this layout.
 */
#include "common/chart/pie_labels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rwd {
namespace {

constexpr double kShareRadius = 0.62;  // of the radius: where a share's centre stands
constexpr double kElbowRadius = 1.08;
constexpr double kColumnRadius = 1.18;
constexpr double kLeastRadius = 0.2;  // of the area's smaller side

// Angles in degrees clockwise from the top, as the wedges go.
ChartPoint at_angle(const PieGeometry& pie, double degrees, double radius) {
    // Pixel y grows downwards, hence the minus before the cosine: 0 degrees lies above the centre
    // and 90 degrees to its right.
    const double a = degrees * std::numbers::pi / 180;
    return {pie.centre_x + radius * std::sin(a), pie.centre_y - radius * std::cos(a)};
}

double angle_of(const PieGeometry& pie, double x, double y) {
    // The inverse of at_angle: atan2 gets the horizontal offset first, so that zero is at the top
    // and angles grow clockwise. Its negative results, left of the centre, move up to between 180
    // and 360.
    const double degrees = std::atan2(x - pie.centre_x, pie.centre_y - y) * 180 / std::numbers::pi;
    return degrees < 0 ? degrees + 360 : degrees;
}

// A box lies within a wedge when it lies within the disc, is crossed by neither of the
// wedge's edges and its centre lies between them.
bool inside_wedge(const PieGeometry& pie, const ChartBox& box, double start, double end) {
    const ChartPoint corners[] = {{box.left, box.top},
                                  {box.right(), box.top},
                                  {box.left, box.bottom()},
                                  {box.right(), box.bottom()}};
    // A disc is convex, so a box whose four corners lie in it lies in it entirely.
    for (const ChartPoint& c : corners) {
        if (std::hypot(c.x - pie.centre_x, c.y - pie.centre_y) > pie.radius)
            return false;
    }
    // A wedge that fills the pie has no real edges; testing its start radius would refuse a box
    // that merely lies across it.
    if (end - start >= 360)
        return true;
    for (const double edge : {start, end}) {
        const ChartPoint rim = at_angle(pie, edge, pie.radius);
        if (box.crossed_by(pie.centre_x, pie.centre_y, rim.x, rim.y))
            return false;
    }
    const double a = angle_of(pie, box.left + box.width / 2, box.top + box.height / 2);
    // The second test serves a wedge that ends past 360: between 350 and 370, an angle of 5 counts
    // as 365.
    return (a >= start && a <= end) || (a + 360 >= start && a + 360 <= end);
}

// A name waiting in a column. `wedge` is its index in the caller's list, needed because sorting
// and erasing change the order of the column.
struct Placed {
    std::size_t wedge;
    double wanted_top;  // at the height of its wedge
    double top;
    double height;
};

// Pushes the names of one column apart, keeping them within [lo, hi]: downwards from the
// top, then back upwards from the bottom. False when they cannot all fit.
bool spread(std::vector<Placed>& column, double lo, double hi, double spacing) {
    double total = 0;
    for (const Placed& p : column)
        total += p.height + spacing;
    // The sum holds one spacing too many, after the last name.
    if (total - spacing > hi - lo)
        return false;
    std::sort(column.begin(), column.end(),
              [](const Placed& a, const Placed& b) { return a.wanted_top < b.wanted_top; });
    // The first pass may run past `hi`, and the second pulls names back up. Within 0 to 100, two
    // names of height 20 with spacing 5 that want 70 and 75 go to 70 and 95, then to 55 and 80.
    // The check of the total above keeps the second pass from pushing a name over `lo`.
    double next = lo;
    for (Placed& p : column) {
        p.top = std::max(p.wanted_top, next);
        next = p.top + p.height + spacing;
    }
    double limit = hi;
    for (auto it = column.rbegin(); it != column.rend(); ++it) {
        it->top = std::min(it->top, limit - it->height);
        limit = it->top - spacing;
    }
    return true;
}

}  // namespace

double pie_radius(const ChartBox& area, double widest, double height) {
    // In an area of 400 × 300 with names 80 wide and 20 high, this gives (200 - 80 - 2) / 1.18 =
    // 100 against 130 above, so the radius is 100.
    const double beside = (area.width / 2 - widest - 2) / kColumnRadius;
    const double above = area.height / 2 - height;
    const double least = std::min(area.width, area.height) * kLeastRadius;
    // The least radius wins even when it leaves the names too little room; pie_labels then sends
    // those outside the area to the legend.
    return std::max(least, std::min(beside, above));
}

std::vector<PieLabel> pie_labels(const std::vector<PieWedgeTexts>& wedges, const PieGeometry& pie,
                                 double spacing) {
    std::vector<PieLabel> labels(wedges.size());
    double total = 0;
    for (const PieWedgeTexts& w : wedges)
        total += std::max(0.0, w.value);
    // Negative values count as zero. With nothing above zero there is no angle to compute, and
    // each label stays empty.
    if (!(total > 0))
        return labels;

    std::vector<double> middles(wedges.size());
    std::vector<Placed> right, left;
    double start = 0;
    for (std::size_t i = 0; i < wedges.size(); ++i) {
        const PieWedgeTexts& w = wedges[i];
        const double span = std::max(0.0, w.value) / total * 360;
        const double middle = start + span / 2;
        middles[i] = middle;
        const ChartPoint centre = at_angle(pie, middle, kShareRadius * pie.radius);
        const ChartBox share{centre.x - w.share_width / 2, centre.y - w.height / 2, w.share_width,
                             w.height};
        if (span > 0 && inside_wedge(pie, share, start, start + span)) {
            labels[i].share = share;
        } else {
            labels[i].share_beside = true;
        }
        const ChartPoint elbow = at_angle(pie, middle, kElbowRadius * pie.radius);
        (middle <= 180 ? right : left).push_back({i, elbow.y - w.height / 2, 0, w.height});
        start += span;
    }

    const double lo = pie.area.top;
    const double hi = pie.area.bottom();
    // spread sorts and sets tops only when it succeeds, so it can be called again after each
    // removal.
    for (std::vector<Placed>* column : {&right, &left}) {
        // The smallest wedges give way first when the column is too short.
        while (!spread(*column, lo, hi, spacing)) {
            const auto smallest =
                std::min_element(column->begin(), column->end(), [&](const auto& a, const auto& b) {
                    return wedges[a.wedge].value < wedges[b.wedge].value;
                });
            labels[smallest->wedge].in_legend = true;
            column->erase(smallest);
        }
        const bool on_right = column == &right;
        const double edge = on_right ? pie.centre_x + kColumnRadius * pie.radius
                                     : pie.centre_x - kColumnRadius * pie.radius;
        for (const Placed& p : *column) {
            PieLabel& label = labels[p.wedge];
            const PieWedgeTexts& w = wedges[p.wedge];
            const double width = label.share_beside ? w.both_width : w.name_width;
            const ChartBox box{on_right ? edge : edge - width, p.top, width, p.height};
            // A name too wide for its side goes to the legend too; the others keep the places
            // spread gave them.
            if (!box.inside(pie.area)) {
                label.in_legend = true;
                continue;
            }
            label.name = box;
            label.leader = {at_angle(pie, middles[p.wedge], pie.radius),
                            at_angle(pie, middles[p.wedge], kElbowRadius * pie.radius),
                            ChartPoint{edge, p.top + p.height / 2}};
        }
    }
    // Done last because the share was set before the columns were settled: a wedge listed in the
    // legend keeps no text on the pie either.
    for (PieLabel& label : labels) {
        if (label.in_legend) {
            label.share.reset();
            label.name.reset();
        }
    }
    return labels;
}

}  // namespace rwd
