#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rwd {

// What a number prompt makes of one typed answer: the value, or the box that refuses it.
template <typename T>
struct PromptCheck {
    std::optional<T> value;
    std::string refusal_title;
    std::string refusal_text;
};

// A command line asks nothing again: the refusal on one line, without the prompt's
// request to try again ("Non è un numero intero.\nRiprova." reads "Non è un numero intero.").
std::string refusal_line(std::string_view refusal_text);

// Decimal digits with an optional sign; blanks around them are ignored.
PromptCheck<long long> check_integer_answer(std::string_view typed, long long minimum);

// A finite decimal number (point as separator, exponent allowed); blanks are ignored.
PromptCheck<double> check_real_answer(std::string_view typed, double minimum);

}  // namespace rwd
