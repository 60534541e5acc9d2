#include "common/data/prompt_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/data/text_utils.h"

namespace rwd {
namespace {

constexpr std::string_view kTryAgain = "\nRiprova.";

// The window asks again after every refusal.
template <typename T>
PromptCheck<T> refused(std::string_view reason) {
    return {std::nullopt, "Valore non valido", std::string(reason).append(kTryAgain)};
}

template <typename T>
PromptCheck<T> at_least(T value, T minimum) {
    if (value < minimum) {
        return {std::nullopt, "Valore troppo piccolo",
                fmt::format("Il valore minimo consentito è {}.{}", minimum, kTryAgain)};
    }
    return {value, {}, {}};
}

}  // namespace

std::string refusal_line(std::string_view refusal_text) {
    if (refusal_text.ends_with(kTryAgain))
        refusal_text.remove_suffix(kTryAgain.size());
    std::string line(refusal_text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

PromptCheck<long long> check_integer_answer(std::string_view typed, long long minimum) {
    std::string_view text = trim_blanks(typed);
    // from_chars takes a minus sign but not a plus sign.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec == std::errc::invalid_argument || end != text.data() + text.size()) {
        return refused<long long>("Non è un numero intero.");
    }
    if (ec == std::errc::result_out_of_range) {
        return refused<long long>("Il numero è troppo grande.");
    }
    return at_least(value, minimum);
}

PromptCheck<double> check_real_answer(std::string_view typed, double minimum) {
    const std::optional<double> value = parse_decimal(typed);
    if (!value)
        return refused<double>("Non è un numero.");
    if (!std::isfinite(*value))
        return refused<double>("Il numero è troppo grande.");
    return at_least(*value, minimum);
}

}  // namespace rwd
