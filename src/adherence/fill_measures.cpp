#include "adherence/fill_measures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rwd {
namespace {

// Days are placed 2^23 days after 1970, so every day of the calendar (years 1
// to 9999) lies between 2^22 and 2^24: any two such places differ by less than
// a factor of two, their difference is exact, and so are the sums of those
// differences. The invariants between covered days, days on treatment and
// window hold without rounding noise.
constexpr double kDayOrigin = 8388608.0;

double place(std::int64_t day) {
    return static_cast<double>(day) + kDayOrigin;
}

// start + supply, rounded down so that a fill never covers more than it supplies.
double supply_end(double start, double supply) {
    const double end = start + supply;
    return end - start > supply ? std::nextafter(end, -std::numeric_limits<double>::infinity())
                                : end;
}

}  // namespace

FillMeasures measure_fills(std::span<const Fill> fills, std::int64_t end_day, long long gap) {
    const double end = place(end_day);
    const double allowed_gap = static_cast<double>(gap);
    FillMeasures m;
    double episode_start = place(fills.front().day);
    double supplied_until = episode_start;
    for (std::size_t i = 0; i < fills.size(); ++i) {
        const double day = place(fills[i].day);
        if (i > 0 && day - supplied_until > allowed_gap) {
            m.pwp += std::min(supplied_until, end) - episode_start;
            ++m.n_episodes;
            episode_start = day;
        }
        const double start = std::max(day, supplied_until);
        const double stop = supply_end(start, fills[i].supply);
        m.supply_days += std::min(fills[i].supply, end - day);
        m.covered_days += std::min(stop, end) - std::min(start, end);
        supplied_until = stop;
    }
    m.pwp += std::min(supplied_until, end) - episode_start;
    ++m.n_episodes;

    m.window_days = end_day - fills.front().day;
    const double window = static_cast<double>(m.window_days);
    m.MPR_raw = m.supply_days / window;
    m.MPR = std::min(1.0, m.MPR_raw);
    m.PDC = m.covered_days / window;
    m.PDCc = m.pwp > 0.0 ? m.covered_days / m.pwp : std::numeric_limits<double>::quiet_NaN();
    return m;
}

}  // namespace rwd
