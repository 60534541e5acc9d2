#include "common/data/xlsx/number_literal.h"

#include <fast_float/fast_float.h>

#include <charconv>

namespace rwd::xlsx {

std::optional<double> try_real_literal(std::string_view text) {
    // Spreadsheet programs write a leading plus; the parser takes only a minus,
    // which must not follow the plus.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-'))
            return std::nullopt;
    }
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
