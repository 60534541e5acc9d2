/*
 * Checks the pieces from which cell markup is written: numbers, escaped texts, the test for spaces
 * to preserve, and date serials. The number writers are compared with printf's "%.16G" over chosen
 * and random values, the rest with literal results. The append functions add to the string they
 * are given.
 */
#include "common/data/xlsx/cell_xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace rwd::xlsx {
namespace {

std::string number_text(double value) {
    std::string out;
    append_number(out, value);
    return out;
}

// What spreadsheet writers print: C's "%.16G".
std::string printf_text(double value) {
    // The longest results, such as -1.797693134862316E+308, take 23 characters, so nothing is cut
    // off.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.16G", value);
    return buffer;
}

TEST(CellXml, NumbersAsPrintfWritesThemWithSixteenDigits) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.1,
                                  0.1 + 0.2,
                                  1e15,
                                  1e16,
                                  -1e16,
                                  1e-5,
                                  0.0001,
                                  123456.789,
                                  3.75,
                                  -2.5e-300,
                                  4.9406564584124654e-324,
                                  std::numeric_limits<double>::max(),
                                  9007199254740992.0,
                                  9007199254740994.0,
                                  45000.5,
                                  45000.999999988426};
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(11);
    for (int i = 0; i < 2000; ++i) {
        const auto bits = random();
        double value = 0;
        // Taking random bits as a double reaches all magnitudes, subnormal numbers included.
        // Infinities and NaN are skipped.
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            values.push_back(value);
        // The shift leaves 53 bits, which a double holds exactly. Dividing by 1000 then gives
        // values that look like decimals with three places.
        values.push_back(static_cast<double>(static_cast<std::int64_t>(bits >> 11)) / 1000.0);
    }
    for (const double value : values)
        EXPECT_EQ(number_text(value), printf_text(value)) << value;
}

// Integers beyond 2^53 lose digits here on purpose: 9007199254740993 is written as
// 9007199254740992, and 12345678901234567 as 1.234567890123457E+16.
TEST(CellXml, IntegersAsTheirDoubleWouldPrint) {
    const std::int64_t values[] = {0,
                                   -42,
                                   9007199254740992,
                                   -9007199254740992,
                                   9007199254740993,
                                   12345678901234567,
                                   std::numeric_limits<std::int64_t>::min()};
    for (const std::int64_t value : values) {
        std::string out;
        append_integer(out, value);
        EXPECT_EQ(out, printf_text(static_cast<double>(value))) << value;
    }
}

// Control characters other than tab and line feed become _xHHHH_. A text that already contains
// that form gets its first underscore written as _x005F_, or it would be read back as a character.
// "_x41_" has too few digits and "_xZZZZ_" no hex ones, so both stay. The explicit lengths keep
// the NUL inside the std::string.
TEST(CellXml, TextsEscapedToReadBackAsWritten) {
    const struct {
        std::string text;
        std::string xml;
    } cases[] = {
        {"plain àè €", "plain àè €"},
        {"<&>\"'", "&lt;&amp;&gt;\"'"},
        {"a\tb\nc", "a\tb\nc"},
        {std::string("\r\x01\x1f\x7f", 4), "_x000D__x0001__x001F_\x7f"},
        {std::string("nul\0x", 5), "nul_x0000_x"},
        {"_x0041_ _x41_ _xZZZZ_ _X0041_", "_x005F_x0041_ _x41_ _xZZZZ_ _X0041_"},
        {"_x00e9__x0041", "_x005F_x00e9__x0041"},
        {"\r_x0041_", "_x000D__x005F_x0041_"},
    };
    for (const auto& c : cases) {
        // Starting from "<t>" shows that the function appends and leaves what was there.
        std::string out = "<t>";
        append_escaped_text(out, c.text);
        EXPECT_EQ(out, "<t>" + c.xml) << c.text;
    }
}

TEST(CellXml, SpacesAtTheEndsArePreserved) {
    EXPECT_TRUE(needs_space_preserved(" a"));
    EXPECT_TRUE(needs_space_preserved("a\n"));
    EXPECT_FALSE(needs_space_preserved("a b"));
    EXPECT_FALSE(needs_space_preserved(""));
}

TEST(CellXml, SerialsCountTheFictitiousLeapDay) {
    const auto serial = [](int y, int m, int d) {
        return spreadsheet_serial(*DateTime::from_parts(y, m, d, 0, 0, 0, 0));
    };
    EXPECT_EQ(serial(1900, 1, 1), 1.0);
    EXPECT_EQ(serial(1900, 2, 28), 59.0);
    // Serial 60 belongs to 29 February 1900, a day that never existed, so the count jumps from 59
    // to 61. Days before serial 1 have none.
    EXPECT_EQ(serial(1900, 3, 1), 61.0);
    EXPECT_EQ(serial(2024, 2, 29), 45351.0);
    EXPECT_EQ(serial(1899, 12, 31), std::nullopt);
    // The time is the fraction of the day: noon adds 0.5.
    EXPECT_EQ(spreadsheet_serial(*DateTime::from_parts(2024, 2, 29, 12, 0, 0, 0)), 45351.5);
}

}  // namespace
}  // namespace rwd::xlsx
