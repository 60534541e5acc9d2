#include "common/data/text_utils.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace rwd {
namespace {

// Length of the white-space character starting at text[i], or 0.
std::size_t blank_at_start(std::string_view text) {
    if (text.empty())
        return 0;
    const auto c0 = static_cast<unsigned char>(text[0]);
    if (c0 == ' ' || (c0 >= '\t' && c0 <= '\r') || (c0 >= 0x1c && c0 <= 0x1f))
        return 1;
    if (text.size() >= 2 && c0 == 0xC2) {
        const auto c1 = static_cast<unsigned char>(text[1]);
        if (c1 == 0x85 || c1 == 0xA0)
            return 2;
    }
    if (text.size() >= 3) {
        const auto c1 = static_cast<unsigned char>(text[1]);
        const auto c2 = static_cast<unsigned char>(text[2]);
        if (c0 == 0xE1 && c1 == 0x9A && c2 == 0x80)
            return 3;  // U+1680
        if (c0 == 0xE2 && c1 == 0x80 && (c2 <= 0x8A || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF)) {
            return 3;  // U+2000..U+200A, U+2028, U+2029, U+202F
        }
        if (c0 == 0xE2 && c1 == 0x81 && c2 == 0x9F)
            return 3;  // U+205F
        if (c0 == 0xE3 && c1 == 0x80 && c2 == 0x80)
            return 3;  // U+3000
    }
    return 0;
}

// Length of the white-space character ending text, or 0.
std::size_t blank_at_end(std::string_view text) {
    for (std::size_t len = 1; len <= 3 && len <= text.size(); ++len) {
        const std::string_view tail = text.substr(text.size() - len);
        if (blank_at_start(tail) == len)
            return len;
    }
    return 0;
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
    while (const std::size_t n = blank_at_start(text))
        text.remove_prefix(n);
    while (const std::size_t n = blank_at_end(text))
        text.remove_suffix(n);
    return text;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::optional<double> parse_decimal(std::string_view text) {
    text = trim_blanks(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t exp_digits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i, ++exp_digits;
        }
        if (exp_digits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    // from_chars refuses a leading '+'.
    const std::string_view body = text.front() == '+' ? text.substr(1) : text;
    double value = 0;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity, underflow as zero, as strtod does.
        return std::strtod(std::string(body).c_str(), nullptr);
    }
    if (res.ec != std::errc())
        return std::nullopt;
    return value;
}

std::size_t valid_utf8_prefix(std::string_view text) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    const auto* p = begin;
    while (p < end) {
        // Texts are mostly ASCII: eight bytes at a time while no high bit is set.
        if (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // The allowed range of the second byte excludes overlong forms,
        // surrogates and code points past U+10FFFF.
        int extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            break;
        }
        if (end - p <= extra || p[1] < low || p[1] > high)
            break;
        bool continued = true;
        for (int i = 2; i <= extra; ++i)
            continued = continued && (p[i] & 0xC0) == 0x80;
        if (!continued)
            break;
        p += extra + 1;
    }
    return static_cast<std::size_t>(p - begin);
}

std::optional<std::int64_t> parse_whole_number(std::string_view text) {
    text = trim_blanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        if (value > (INT64_MAX - (c - '0')) / 10)
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

int whole_number_overflow(std::string_view text) {
    if (parse_whole_number(text))
        return 0;
    text = trim_blanks(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || negative))
        text.remove_prefix(1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    return negative ? -1 : 1;
}

}  // namespace rwd
