#include "common/data/prompt_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace rwd {
namespace {

constexpr const char* kNotInteger = "Non è un numero intero.\nRiprova.";
constexpr const char* kNotNumber = "Non è un numero.\nRiprova.";
constexpr const char* kTooBig = "Il numero è troppo grande.\nRiprova.";

template <typename T>
struct Case {
    const char* typed;
    T minimum;
    std::optional<T> value;
    std::string refusal_text;  // empty when accepted
};

template <typename T>
void expect_check(const PromptCheck<T>& got, const Case<T>& c) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    EXPECT_EQ(got.value, c.value);
    EXPECT_EQ(got.refusal_text, c.refusal_text);
    if (c.value) {
        EXPECT_EQ(got.refusal_title, "");
    } else if (c.refusal_text.rfind("Il valore minimo", 0) == 0) {
        EXPECT_EQ(got.refusal_title, "Valore troppo piccolo");
    } else {
        EXPECT_EQ(got.refusal_title, "Valore non valido");
    }
}

TEST(PromptCheck, IntegerAnswers) {
    const Case<long long> cases[] = {
        {"abc", 0, std::nullopt, kNotInteger},
        {"", 0, std::nullopt, kNotInteger},
        {"   ", 0, std::nullopt, kNotInteger},
        {"-1", 0, std::nullopt, "Il valore minimo consentito è 0.\nRiprova."},
        {"0", 1, std::nullopt, "Il valore minimo consentito è 1.\nRiprova."},
        {"3", 0, 3, ""},
        {" 4 ", 0, 4, ""},
        {"\t12\n", 1, 12, ""},
        {"0", 0, 0, ""},
        {"+7", 1, 7, ""},
        {"-5", -10, -5, ""},
        {"2.5", 0, std::nullopt, kNotInteger},
        {"1e3", 0, std::nullopt, kNotInteger},
        {"1 2", 0, std::nullopt, kNotInteger},
        {"+-5", -10, std::nullopt, kNotInteger},
        {"+", 0, std::nullopt, kNotInteger},
        {"12abc", 0, std::nullopt, kNotInteger},
        {"99999999999999999999", 0, std::nullopt, kTooBig},
    };
    for (const auto& c : cases)
        expect_check(check_integer_answer(c.typed, c.minimum), c);
}

TEST(PromptCheck, RealAnswers) {
    const Case<double> cases[] = {
        {"2.5", 0, 2.5, ""},
        {" 28 ", 0, 28.0, ""},
        {".5", 0, 0.5, ""},
        {"1e2", 0, 100.0, ""},
        {"0", 0, 0.0, ""},
        {"-0.1", 0, std::nullopt, "Il valore minimo consentito è 0.\nRiprova."},
        {"1", 1.5, std::nullopt, "Il valore minimo consentito è 1.5.\nRiprova."},
        {"abc", 0, std::nullopt, kNotNumber},
        {"", 0, std::nullopt, kNotNumber},
        {"2,5", 0, std::nullopt, kNotNumber},
        {"nan", 0, std::nullopt, kNotNumber},
        {"inf", 0, std::nullopt, kNotNumber},
        {"1e400", 0, std::nullopt, kTooBig},
    };
    for (const auto& c : cases)
        expect_check(check_real_answer(c.typed, c.minimum), c);
}

// What a terminal shows of a refusal: the same words, one line, nothing asked again.
TEST(PromptCheck, RefusalLinesDropTheRequestToTryAgain) {
    const struct {
        std::string text;
        std::string line;
    } cases[] = {
        {kNotInteger, "Non è un numero intero."},
        {check_real_answer("-1", 0).refusal_text, "Il valore minimo consentito è 0."},
        {"Gap non valido: \"x\".\nScrivi i gap separati da virgole.",
         "Gap non valido: \"x\". Scrivi i gap separati da virgole."},
        {"Riprova.", "Riprova."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal_line(c.text), c.line) << c.text;
}

}  // namespace
}  // namespace rwd
