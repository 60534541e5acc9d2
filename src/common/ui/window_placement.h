#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

namespace rwd {

// Where a window opens: its content rectangle (frame excluded).
//
// `wanted` is the content size the window asks for, `frame` the window manager's
// decoration around it, `available` the usable area of the screen and `owner` the
// frame of the window it belongs to, if any. The frame is as wanted where that fits
// and shrinks to `available` where it does not; it is centred on the owner (on the
// screen without one) and then moved wholly onto `available`.
QRect window_placement(QSize wanted, QMargins frame, QRect available, std::optional<QRect> owner);

}  // namespace rwd
