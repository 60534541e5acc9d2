/*
 * Spreads a patient's segments over the palette by integer arithmetic.
 */
#include "curve/segment_colours.h"

#include <algorithm>

namespace rwd {

std::size_t segment_colour(std::size_t j, std::size_t k) {
    if (k <= 1)
        return 0;
    const std::size_t last = kTableau20.size() - 1;
    // With k = 5, j = 2 gives 10, and j = 4 gives 20, capped to 19.
    return std::min(last, kTableau20.size() * j / (k - 1));
}

}  // namespace rwd
