#include "common/data/xlsx/number_literal.h"

#include <fast_float/fast_float.h>

#include <charconv>

namespace rwd::xlsx {

std::optional<std::int64_t> try_integer_literal(std::string_view text) {
    const char* end = text.data() + text.size();
    // Up to 18 digits cannot overflow: the usual cell is read by this loop alone.
    const char* p = text.data() + (text.starts_with('-') ? 1 : 0);
    if (p != end && end - p <= 18) {
        std::int64_t digits = 0;
        for (; p != end; ++p) {
            const auto digit = static_cast<unsigned>(*p - '0');
            if (digit > 9)
                return std::nullopt;
            digits = digits * 10 + digit;
        }
        return text.starts_with('-') ? -digits : digits;
    }
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::optional<double> try_real_literal(std::string_view text) {
    // Spreadsheet programs write a leading plus; the parser takes only a minus.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    const char* end = text.data() + text.size();
    double value = 0.0;
    // Correctly rounded like strtod, without its locale and its copy to a
    // terminated string; overflow and underflow give the rounded result.
    const auto [ptr, ec] = fast_float::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

}  // namespace rwd::xlsx
