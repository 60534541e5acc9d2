/*
 * Widens an axis range so that a given number of pixels stays free at either end of the data.
 */
#include "common/chart/axis_room.h"

#include <algorithm>

namespace rwd {

AxisSpan range_with_room(AxisSpan data, double length, double before, double after) {
    before = std::max(0.0, before);
    after = std::max(0.0, after);
    if (!(length > 0) || before + after <= 0)
        return data;
    const double most = length / 2;
    if (before + after > most) {
        const double shrink = most / (before + after);
        before *= shrink;
        after *= shrink;
    }
    // The data's own pixels set the scale: 0 to 100 on 300 pixels with rooms of 20 and 30 gives
    // 0.4 per pixel, hence -8 to 112. The cap above keeps the divisor at half the length or more.
    const double per_pixel = (data.hi - data.lo) / (length - before - after);
    return {data.lo - before * per_pixel, data.hi + after * per_pixel};
}

}  // namespace rwd
