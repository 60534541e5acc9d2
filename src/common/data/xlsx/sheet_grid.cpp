/*
 * Builds the letter-and-number names of worksheet cells from 0-based positions.
 */
#include "common/data/xlsx/sheet_grid.h"

namespace rwd::xlsx {

std::string column_letters(std::size_t column) {
    std::string letters;
    // There is no zero digit, hence the c - 1: column 701 starts with c = 702, gives 'Z', leaves
    // 26, gives 'Z' again and leaves 0, so "ZZ".
    for (std::size_t c = column + 1; c > 0; c = (c - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    }
    return letters;
}

std::string cell_reference(std::size_t row, std::size_t column) {
    return column_letters(column) + std::to_string(row + 1);
}

}  // namespace rwd::xlsx
