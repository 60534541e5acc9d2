/*
 * Computes with the frame included, so decoration counts towards fitting, and strips it off at the
 * end.
 */
#include "common/ui/window_placement.h"

#include <algorithm>

namespace rwd {
namespace {

int clamped_start(int start, int length, int area_start, int area_length) {
    // std::clamp needs length <= area_length, which boundedTo ensures beforehand. In an area 1920
    // wide from 0, an 808-wide window starts between 0 and 1112.
    return std::clamp(start, area_start, area_start + area_length - length);
}

}  // namespace

QRect window_placement(QSize wanted, QMargins frame, QRect available, std::optional<QRect> owner) {
    const QSize decoration(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize outer = (wanted + decoration).boundedTo(available.size());
    QRect placed(QPoint(0, 0), outer);
    placed.moveCenter(owner ? owner->center() : available.center());
    placed.moveTopLeft(
        {clamped_start(placed.left(), outer.width(), available.left(), available.width()),
         clamped_start(placed.top(), outer.height(), available.top(), available.height())});
    return placed.marginsRemoved(frame);
}

}  // namespace rwd
