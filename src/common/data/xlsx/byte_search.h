#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Eight bytes at a time: a cell's value or attribute is a few bytes long, too
// short for memchr's setup and long enough for a byte loop's branches to cost.
namespace rwd::xlsx {
namespace detail {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

inline std::uint64_t load_word(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The high bit of each byte of `word` equal to `byte`; bits above the first
// such byte may be wrong, the lowest set bit never is.
inline std::uint64_t bytes_equal(std::uint64_t word, char byte) {
    const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(byte));
    return (x - kOnes) & ~x & kHighs;
}

}  // namespace detail

// The first byte of [p, end) that is a, b or c, or end.
inline const char* find_first_of(const char* p, const char* end, char a, char b, char c) {
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            const std::uint64_t word = detail::load_word(p);
            const std::uint64_t hits = detail::bytes_equal(word, a) | detail::bytes_equal(word, b) |
                                       detail::bytes_equal(word, c);
            if (hits != 0)
                return p + std::countr_zero(hits) / 8;
            p += 8;
        }
    }
    while (p != end && *p != a && *p != b && *p != c)
        ++p;
    return p;
}

// The first byte of [p, end) that is not a decimal digit, or end.
inline const char* skip_digits(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            const std::uint64_t word = detail::load_word(p);
            // The high bit of each byte that is not a digit; above the first
            // such byte carries may set more, never below it.
            const std::uint64_t others =
                ((word + 0x4646464646464646ULL) | (word - 0x3030303030303030ULL)) & detail::kHighs;
            if (others != 0)
                return p + std::countr_zero(others) / 8;
            p += 8;
        }
    }
    while (p != end && *p >= '0' && *p <= '9')
        ++p;
    return p;
}

// Whether every byte of [p, p + size) is below 0x80.
inline bool is_ascii(const char* p, std::size_t size) {
    std::uint64_t seen = 0;
    for (; size >= 8; p += 8, size -= 8)
        seen |= detail::load_word(p);
    for (; size > 0; ++p, --size)
        seen |= static_cast<unsigned char>(*p);
    return (seen & detail::kHighs) == 0;
}

}  // namespace rwd::xlsx
