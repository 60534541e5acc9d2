#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rwd {

// A chart of a report as plain geometry in data units, painted as vectors by the renderer.

struct ReportAxis {
    std::string title;
    double lo = 0;
    double hi = 1;
    std::vector<double> ticks;
    std::vector<std::string> labels;  // one per tick
};

struct ReportSeries {
    enum class Kind {
        Line,     // (x, y); a NaN breaks the line
        Band,     // filled between y (lower) and y2 (upper) over x
        Bars,     // one bar per x from y2 (its base) up to y, `width` wide in x units
        Crosses,  // a "+" at each (x, y)
    };
    Kind kind = Kind::Line;
    std::string name;    // in the legend; none when empty
    std::string colour;  // "#rrggbb"
    std::vector<double> x, y, y2;
    double width = 0.8;
    bool dashed = false;
    // Each value holds from its x to the next one (a step line, a band of steps).
    bool steps = false;
};

// A text at a point in data units, centred on x, just above the point (or just below).
struct ReportChartText {
    double x = 0;
    double y = 0;
    std::string text;
    std::string colour = "#000000";
    bool below = false;
};

struct ReportChart {
    std::string title;
    ReportAxis x;
    ReportAxis y;
    std::vector<ReportSeries> series;
    std::vector<ReportChartText> texts;
    // A second row of labels under the x ticks (the numbers at risk), with its title.
    std::string under_axis_title;
    std::vector<std::string> under_axis;
    // A vertical dashed line (the median), in x units.
    std::optional<double> marker_x;
    // Categories on x: the tick labels name bars rather than values.
    bool categories = false;
    // Height on the page, in millimetres.
    double height_mm = 80;
};

}  // namespace rwd

namespace rwd {

// An axis from lo to hi with about `count` round ticks, labelled with the decimals they need.
ReportAxis value_axis(std::string title, double lo, double hi, int count = 6);

// Points of a line sampled per column of the page: of the points that fall in each of
// `columns` equal columns of [lo, hi] on x, the first, the lowest, the highest and the last
// are kept in order, so the drawn line looks the same at that resolution with a few points
// per column however many it had. NaN breaks are kept.
void thin_to_columns(const std::vector<double>& x, const std::vector<double>& y, double lo,
                     double hi, std::size_t columns, std::vector<double>& out_x,
                     std::vector<double>& out_y);

}  // namespace rwd
