#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What a text must be to go into a workbook.
namespace rwd::xlsx {

inline constexpr std::size_t kMaxCellText = 32'767;  // UTF-16 code units, as Excel counts

// Strict UTF-8 without the code points that XML cannot carry; control
// characters are fine, they are written escaped.
bool is_xml_utf8(std::string_view s);

// Characters as Excel counts them: UTF-16 code units.
std::size_t utf16_length(std::string_view s);

bool fits_a_cell(std::string_view text);

// Why a sheet name cannot be used in a workbook, or nothing when it can.
std::optional<std::string> sheet_name_problem(const std::string& name);

// A count with the thousands marked as Italian writes them: 32.767.
std::string grouped(std::size_t n);

}  // namespace rwd::xlsx
