#include "common/data/prompt_check.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "common/data/text_utils.h"

namespace rwd {
namespace {

template <typename T>
PromptCheck<T> refused(std::string text) {
    return {std::nullopt, "Valore non valido", std::move(text)};
}

template <typename T>
PromptCheck<T> at_least(T value, T minimum) {
    if (value < minimum) {
        return {std::nullopt, "Valore troppo piccolo",
                fmt::format("Il valore minimo consentito è {}.\nRiprova.", minimum)};
    }
    return {value, {}, {}};
}

}  // namespace

PromptCheck<long long> check_integer_answer(std::string_view typed, long long minimum) {
    std::string_view text = trim_blanks(typed);
    // from_chars takes a minus sign but not a plus sign.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec == std::errc::invalid_argument || end != text.data() + text.size()) {
        return refused<long long>("Non è un numero intero.\nRiprova.");
    }
    if (ec == std::errc::result_out_of_range) {
        return refused<long long>("Il numero è troppo grande.\nRiprova.");
    }
    return at_least(value, minimum);
}

PromptCheck<double> check_real_answer(std::string_view typed, double minimum) {
    const std::optional<double> value = parse_decimal(typed);
    if (!value)
        return refused<double>("Non è un numero.\nRiprova.");
    if (!std::isfinite(*value))
        return refused<double>("Il numero è troppo grande.\nRiprova.");
    return at_least(*value, minimum);
}

}  // namespace rwd
