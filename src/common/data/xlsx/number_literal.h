#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rwd::xlsx {

// The integer a cell's stored number text spells exactly: an optional minus
// sign and decimal digits, within 64 bits. No value for anything else.
std::optional<std::int64_t> try_integer_literal(std::string_view text);

// The double nearest to a cell's stored number text (optional sign, decimal
// digits with an optional point and exponent, or inf, infinity and nan), as
// strtod rounds it: past the range of a double, the infinity or zero it rounds
// to. No value when the text is not entirely such a number.
std::optional<double> try_real_literal(std::string_view text);

}  // namespace rwd::xlsx
