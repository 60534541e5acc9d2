#include "common/data/xlsx/number_literal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace rwd::xlsx {
namespace {

std::uint64_t bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// The C library's conversion, correctly rounded, is the reference.
double strtod_of(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

void expect_as_strtod(const std::string& text) {
    const std::optional<double> read = try_real_literal(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(bits(*read), bits(strtod_of(text))) << text;
}

TEST(NumberLiteral, ReadsHardRealsBitForBitAsStrtod) {
    const std::string long_mantissa = "0." + std::string(780, '1') + "e-300";
    // Halfway between 1 and the next double, decided by the last of 800 digits.
    const std::string tie_above =
        "1.00000000000000011102230246251565404236316680908203125" + std::string(745, '0') + "1";
    const std::string cases[] = {
        "0", "-0", "0.0", "-0.0", "+0", "1", "-1", "+1.5", "7", "45678.5", ".5", "5.", "1.e5",
        // Seventeen significant digits, and the shortest forms that round-trip.
        "0.1", "0.30000000000000004", "1.0000000000000002", "0.99999999999999989",
        "123456789.12345679", "9007199254740993", "9007199254740995", "72057594037927933",
        // Exponents, and their extremes.
        "1E5", "1e+5", "1e-5", "6.02214076e23", "1e0000000000000000000001", "1e22", "1e23",
        "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e309",
        "-1e309", "1e99999999999", "1e-99999999999", "-1e-99999999999",
        // Subnormals: the smallest, the largest, and the ties that round to zero or up.
        "2.2250738585072014e-308", "2.2250738585072011e-308", "4.9406564584124654e-324", "5e-324",
        "-5e-324", "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-400", "-1e-400",
        // Very long mantissas.
        "123456789012345678901234567890", "0.000000000000000000000000000001234567890123456789",
        long_mantissa, tie_above, "00000000000000000000001.5",
        // Infinities and not-a-number, as the parser has always taken them.
        "inf", "-inf", "INF", "Infinity", "-infinity", "nan", "NaN", "-nan"};
    for (const std::string& text : cases)
        expect_as_strtod(text);
}

TEST(NumberLiteral, ReadsRandomShortestAndLongFormsAsStrtod) {
    std::mt19937_64 random(20251217);
    char text[64];
    for (int i = 0; i < 20000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (value != value)
            continue;
        std::snprintf(text, sizeof text, "%.17g", value);
        expect_as_strtod(text);
        std::snprintf(text, sizeof text, "%.25e", value);
        expect_as_strtod(text);
        // Digits a spreadsheet program would write for a money amount or a dose.
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random() % 10),
                      static_cast<double>(random() % 100'000'000) / 1000.0);
        expect_as_strtod(text);
    }
}

TEST(NumberLiteral, RefusesWhatIsNotEntirelyANumber) {
    const char* const cases[] = {"",    "+",   "-",     "1,5",   "1e",    "e5",      "0x10",
                                 "1 2", " 1",  "1 ",    "++1",   "1.2.3", "infinit", "nan(",
                                 "--1", "1e+", "1.5kg", "1e5.5", "+-1",   "+-inf"};
    for (const char* text : cases)
        EXPECT_FALSE(try_real_literal(text).has_value()) << text;
}

TEST(NumberLiteral, IntegerLiteralsAreOnlyPlainDigitsWithin64Bits) {
    const struct {
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"-42", -42},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"+5", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"-", std::nullopt},
        {"--1", std::nullopt},
        {"1 ", std::nullopt},
        {"999999999999999999", 999'999'999'999'999'999},
        {"-999999999999999999", -999'999'999'999'999'999},
        {"0000000000000000000000012", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(try_integer_literal(c.text), c.value) << c.text;

    // Short texts are read eight bytes at a time: every length, with bytes next
    // to the digits and bytes with the high bit set, against a plain parse.
    const char alphabet[] = {'0', '1', '5', '9', '/', ':', '-', ' ', '\xB0', '\xB9', 'a', '.'};
    std::mt19937 random(7);
    for (int i = 0; i < 200'000; ++i) {
        std::string text(random() % 11, ' ');
        for (char& c : text)
            c = random() % 4 == 0 ? alphabet[random() % sizeof alphabet]
                                  : char('0' + random() % 10);
        std::optional<std::int64_t> expected;
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size())
            expected = value;
        ASSERT_EQ(try_integer_literal(text), expected) << text;
    }
}

}  // namespace
}  // namespace rwd::xlsx
