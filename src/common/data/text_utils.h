#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rwd {

// Removes white space at both ends: ASCII blanks and controls \t\n\v\f\r,
// \x1c-\x1f, and the Unicode space separators (no-break space included).
std::string_view trim_blanks(std::string_view text);

std::string ascii_lower(std::string_view text);

// The value of a hexadecimal digit, or -1.
int hex_digit(char c);

// Whole-name match ignoring the letter case of ASCII letters.
bool equals_ignoring_case(std::string_view a, std::string_view b);

// A decimal number: optional sign, digits with an optional decimal part
// (".5" and "5." included) and exponent, blanks around allowed.
// "nan", "inf", "1_000" and "12,5" are not decimal numbers.
std::optional<double> parse_decimal(std::string_view text);

// The length of the longest start of `text` that is well-formed UTF-8 (no
// overlong forms, surrogates or code points past U+10FFFF).
std::size_t valid_utf8_prefix(std::string_view text);

// A whole decimal number with optional blanks around it and an optional sign,
// within 64 bits.
std::optional<std::int64_t> parse_whole_number(std::string_view text);

// For a text written as a whole number (as parse_whole_number reads it) that does
// not fit in 64 bits: 1 when it is too large, -1 when too small; 0 for any other text.
int whole_number_overflow(std::string_view text);

}  // namespace rwd
