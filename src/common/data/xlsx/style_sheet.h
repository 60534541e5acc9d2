#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rwd::xlsx {

// How a date-time cell is shown; `None` for every other cell.
enum class DateFormat { None, Date, DateTime };

// Everything a written cell's format says: a solid fill (0xRRGGBB), a bold
// font, a date format.
struct CellLook {
    std::optional<std::uint32_t> fill_rgb;
    bool bold = false;
    DateFormat date_format = DateFormat::None;

    friend auto operator<=>(const CellLook&, const CellLook&) = default;
};

// The cell formats of a workbook, one per look used, and its styles part.
class StyleSheet {
  public:
    // The index of the format with `look` ("s" of a cell), added on first
    // use; 0 is the plain look.
    std::uint32_t index_of(const CellLook& look);

    std::string xml() const;

  private:
    std::vector<CellLook> looks_ = {CellLook{}};
    std::map<CellLook, std::uint32_t> index_ = {{CellLook{}, 0}};
};

}  // namespace rwd::xlsx
