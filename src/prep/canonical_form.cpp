#include "prep/canonical_form.h"

#include <cmath>
#include <cstdint>
#include <string_view>

namespace rwd {
namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point that `bytes` spells whole in UTF-8, or nothing.
std::optional<char32_t> decode(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 1)
        return lead < 0x80 ? std::optional<char32_t>(lead) : std::nullopt;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length != bytes.size())
        return std::nullopt;
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (!is_continuation(static_cast<unsigned char>(bytes[i])))
            return std::nullopt;
        c = c << 6 | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    }
    // An overlong spelling is no character: C0 A0 is not a blank.
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kShortest[length])
        return std::nullopt;
    return c;
}

std::size_t leading_sequence_length(std::string_view text) {
    std::size_t n = 1;
    while (n < text.size() && n < 4 && is_continuation(static_cast<unsigned char>(text[n])))
        ++n;
    return n;
}

std::size_t trailing_sequence_length(std::string_view text) {
    std::size_t n = 1;
    while (n < text.size() && n < 4 &&
           is_continuation(static_cast<unsigned char>(text[text.size() - n])))
        ++n;
    return n;
}

std::string_view trim_white_space(std::string_view text) {
    while (!text.empty()) {
        const std::size_t n = leading_sequence_length(text);
        const auto c = decode(text.substr(0, n));
        if (!c || !is_white_space(*c))
            break;
        text.remove_prefix(n);
    }
    while (!text.empty()) {
        const std::size_t n = trailing_sequence_length(text);
        const auto c = decode(text.substr(text.size() - n));
        if (!c || !is_white_space(*c))
            break;
        text.remove_suffix(n);
    }
    return text;
}

std::optional<std::string> text_form(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    if (trimmed.empty())
        return std::nullopt;
    std::string form(trimmed);
    for (char& c : form) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return form;
}

std::string real_form(double value) {
    // [-2^63, 2^63): the whole reals an integer cell could hold.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::trunc(value) == value && value >= -kTwoTo63 && value < kTwoTo63)
        return std::to_string(static_cast<std::int64_t>(value));
    return real_text(value);
}

std::string date_time_form(DateTime value) {
    constexpr std::int64_t kSecond = DateTime::kMicrosPerSecond;
    const std::int64_t half_up = value.micros() + kSecond / 2;
    std::int64_t seconds = half_up / kSecond;
    if (half_up % kSecond < 0)
        --seconds;
    const DateTime rounded = DateTime::from_micros(seconds * kSecond);
    return rounded.format(rounded.has_time_of_day() ? "%Y-%m-%dT%H:%M:%S" : "%Y-%m-%d");
}

}  // namespace

std::optional<std::string> canonical_form(const CellView& cell) {
    switch (cell.kind) {
        case Kind::Missing:
            return std::nullopt;
        case Kind::Integer:
            return std::to_string(cell.integer);
        case Kind::Real:
            return real_form(cell.real);
        case Kind::Text:
            return text_form(cell.text);
        case Kind::DateTime:
            return date_time_form(cell.datetime());
        case Kind::Boolean:
            return std::string(cell.integer != 0 ? "TRUE" : "FALSE");
    }
    return std::nullopt;
}

}  // namespace rwd
