#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The cells a worksheet can hold and their names, alike for reading and writing.
namespace rwd::xlsx {

inline constexpr std::uint32_t kMaxRows = 1'048'576;  // header row included
inline constexpr std::uint32_t kMaxColumns = 16'384;

// The letters of a column: "A" for 0, "AA" for 26.
std::string column_letters(std::size_t column);

// "B7" for row 6, column 1 (both 0-based).
std::string cell_reference(std::size_t row, std::size_t column);

}  // namespace rwd::xlsx
