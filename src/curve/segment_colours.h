#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace rwd {

// Tableau 20 in its published order, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 20> kTableau20{
    0x1f77b4, 0xaec7e8, 0xff7f0e, 0xffbb78, 0x2ca02c, 0x98df8a, 0xd62728,
    0xff9896, 0x9467bd, 0xc5b0d5, 0x8c564b, 0xc49c94, 0xe377c2, 0xf7b6d2,
    0x7f7f7f, 0xc7c7c7, 0xbcbd22, 0xdbdb8d, 0x17becf, 0x9edae5};

// Palette number of segment j (0 = earliest) of a patient's k segments: k points
// spread evenly from 0 to 1, point p taking number floor(20 p), 1 taking 19.
// Computed exactly, so a point on the edge between two colours takes the upper one.
std::size_t segment_colour(std::size_t j, std::size_t k);

}  // namespace rwd
