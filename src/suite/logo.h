#pragma once

namespace rwd {

struct PixelSize {
    int width;
    int height;
};

// The sidebar logo is 200 pixels wide; its height keeps the proportions,
// cut to whole pixels (300 x 200 becomes 200 x 133).
PixelSize logo_size(int width, int height);

}  // namespace rwd
