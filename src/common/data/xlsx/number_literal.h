#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace rwd::xlsx {

namespace detail {

// Eight bytes read at once: most stored numbers are a few digits long, where a
// digit-by-digit loop costs a mispredicted branch at its end.
constexpr std::uint64_t kZeros = 0x3030303030303030ULL;

// The n bytes at p, 0 < n < 8, after leading '0's, the first byte lowest:
// "123" reads as "00000123". Only the n bytes are read.
inline std::uint64_t load_right_aligned(const char* p, std::size_t n) {
    std::uint64_t word;
    if (n >= 4) {
        std::uint32_t low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        word = low | (std::uint64_t{high} << ((n - 4) * 8));
    } else {
        const auto byte = [p](std::size_t i) {
            return std::uint64_t{static_cast<unsigned char>(p[i])} << (i * 8);
        };
        word = byte(0) | byte(n / 2) | byte(n - 1);
    }
    return (word << ((8 - n) * 8)) | (kZeros >> (n * 8));
}

inline bool eight_digits(std::uint64_t word) {
    return (((word + 0x4646464646464646ULL) | (word - kZeros)) & 0x8080808080808080ULL) == 0;
}

inline std::uint64_t value_of_eight_digits(std::uint64_t word) {
    word -= kZeros;
    word = word * 10 + (word >> 8);
    constexpr std::uint64_t kPairs = 0x000000FF000000FFULL;
    word = ((word & kPairs) * (100 + (1000000ULL << 32)) +
            ((word >> 16) & kPairs) * (1 + (10000ULL << 32))) >>
           32;
    return word & 0xFFFFFFFFULL;
}

}  // namespace detail

// The integer a cell's stored number text spells exactly: an optional minus
// sign and decimal digits, within 64 bits. No value for anything else. Inline:
// every stored number is tried as an integer first.
inline std::optional<std::int64_t> try_integer_literal(std::string_view text) {
    const bool negative = text.starts_with('-');
    const char* p = text.data() + (negative ? 1 : 0);
    const std::size_t digits = text.size() - (negative ? 1 : 0);
    if (std::endian::native == std::endian::little && digits > 0 && digits <= 8) {
        std::uint64_t word;
        if (digits == 8) {
            std::memcpy(&word, p, 8);
        } else {
            word = detail::load_right_aligned(p, digits);
        }
        if (!detail::eight_digits(word))
            return std::nullopt;
        const auto value = static_cast<std::int64_t>(detail::value_of_eight_digits(word));
        return negative ? -value : value;
    }
    // Up to 18 digits cannot overflow.
    const char* end = text.data() + text.size();
    if (digits > 0 && digits <= 18) {
        std::int64_t value = 0;
        for (; p != end; ++p) {
            const auto digit = static_cast<unsigned>(*p - '0');
            if (digit > 9)
                return std::nullopt;
            value = value * 10 + digit;
        }
        return negative ? -value : value;
    }
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// The double nearest to a cell's stored number text (optional sign, decimal
// digits with an optional point and exponent, or inf, infinity and nan), as
// strtod rounds it: past the range of a double, the infinity or zero it rounds
// to. No value when the text is not entirely such a number.
std::optional<double> try_real_literal(std::string_view text);

}  // namespace rwd::xlsx
