/*
 * Scales an image's size to a fixed width; `width` must not be zero.
 */
#include "suite/logo.h"

namespace rwd {

PixelSize logo_size(int width, int height) {
    constexpr int kWidth = 200;
    const double ratio = static_cast<double>(kWidth) / width;
    return {kWidth, static_cast<int>(height * ratio)};
}

}  // namespace rwd
