#pragma once

#include <string_view>

namespace rwd::xlsx {

// Built-in number formats that show a date or time: ids 14-22 and 45-47.
bool is_builtin_date_format(int id);

// Whether a custom format code shows a date or time: its first section (the
// one positive numbers use) has a y, m, d, h or s token outside quoted text,
// bracketed tags and escaped characters. An elapsed-time section ([h], [mm],
// [ss]) is a duration, not a date: such numbers stay numbers.
bool is_date_format_code(std::string_view code);

}  // namespace rwd::xlsx
