#pragma once

namespace rwd {

struct AxisSpan {
    double lo;
    double hi;
};

// The range an axis `length` pixels long shows so that the data [lo, hi] leaves `before`
// pixels free below lo and `after` pixels above hi: room for the texts and markers drawn at
// the data's limits. Rooms that would leave the data less than half the axis shrink in
// proportion.
AxisSpan range_with_room(AxisSpan data, double length, double before, double after);

}  // namespace rwd
