/*
 * Checks the step that replaces patient codes by numbered ones and the check of the user's input
 * that comes before it. A table built from literals goes through pseudonymise, which rewrites its
 * code column in place and returns a dictionary of old and new codes; both are compared as
 * described texts, where a prefix shows the kind of cell. The arithmetic behind the numbers is
 * tested alone at the 64-bit limits. The input check yields either the start number or a refusal,
 * and each case pins one of the two.
 */
#include "prep/pseudonymisation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "prep/pseudo_texts.h"
#include "table_literal.h"

namespace rwd {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Rows = std::vector<std::vector<std::string>>;

// Numbers the rows 0, 1, 2 and so on in a second column. Each number is taken from rows.size()
// before the row is appended, so it equals the row's index, which the test later uses to see that
// the neighbouring column kept its values and order.
Table codes_of(const std::vector<Cell>& codes) {
    std::vector<std::vector<Cell>> rows;
    for (const Cell& code : codes)
        rows.push_back({code, Cell(static_cast<int>(rows.size()))});
    return table_of({"code", "n"}, rows);
}

// Expected values are in the notation of describe: "t:" marks a text, "i:" an integer, "r:" a real
// number and "-" a missing cell. The first row of expected_dictionary holds the headings, so a
// dictionary without entries still has one row.
struct TransformCase {
    const char* name;
    std::vector<Cell> codes;
    std::int64_t start;
    std::vector<std::string> expected_codes;
    Rows expected_dictionary;
};

class Transform : public ::testing::TestWithParam<TransformCase> {};

// The table is changed in place while the dictionary is returned, so both have to be looked at
// after the same call.
TEST_P(Transform, MapsDistinctCodesInOrderOfFirstAppearance) {
    const TransformCase& c = GetParam();
    Table table = codes_of(c.codes);
    const Table dictionary = pseudonymise(table, c.start);
    EXPECT_THAT(describe(table.column("code")), ElementsAreArray(c.expected_codes));
    EXPECT_EQ(describe(dictionary), c.expected_dictionary);
    // The other columns are untouched.
    for (std::size_t r = 0; r < table.row_count(); ++r)
        EXPECT_EQ(table.cell(r, 1), Cell(static_cast<int>(r)));
}

const Cell kMissing;

INSTANTIATE_TEST_SUITE_P(
    Pseudonymise, Transform,
    ::testing::Values(
        TransformCase{"RepeatsAndMissing",
                      {"A", "B", "A", kMissing, "C"},
                      1000,
                      {"t:X1000Y", "t:X1001Y", "t:X1000Y", "-", "t:X1002Y"},
                      {{"code_originale", "code_trasformato"},
                       {"t:A", "t:X1000Y"},
                       {"t:B", "t:X1001Y"},
                       {"t:C", "t:X1002Y"}}},
        TransformCase{"NegativeStartCrossesZero",
                      {"a", "b", "c", "d"},
                      -2,
                      {"t:X-2Y", "t:X-1Y", "t:X0Y", "t:X1Y"},
                      {{"code_originale", "code_trasformato"},
                       {"t:a", "t:X-2Y"},
                       {"t:b", "t:X-1Y"},
                       {"t:c", "t:X0Y"},
                       {"t:d", "t:X1Y"}}},
        TransformCase{"TrailingBlankAndCaseMakeOtherCodes",
                      {"A1", "A1 ", "a1", "A1"},
                      0,
                      {"t:X0Y", "t:X1Y", "t:X2Y", "t:X0Y"},
                      {{"code_originale", "code_trasformato"},
                       {"t:A1", "t:X0Y"},
                       {"t:A1 ", "t:X1Y"},
                       {"t:a1", "t:X2Y"}}},
        TransformCase{"NumberAndLookAlikeTextAreTwoCodes",
                      {7, "7", Cell(7.0), 7},
                      1,
                      {"t:X1Y", "t:X2Y", "t:X1Y", "t:X1Y"},
                      {{"code_originale", "code_trasformato"}, {"i:7", "t:X1Y"}, {"t:7", "t:X2Y"}}},
        TransformCase{
            "NumericCodesBecomeTextsAndKeepTheirKindInTheDictionary",
            {Cell(12.5), 3, kMissing, Cell(12.5)},
            5,
            {"t:X5Y", "t:X6Y", "-", "t:X5Y"},
            {{"code_originale", "code_trasformato"}, {"r:12.5", "t:X5Y"}, {"i:3", "t:X6Y"}}},
        TransformCase{"AllMissingGivesAnEmptyDictionary",
                      {kMissing, kMissing},
                      1000,
                      {"-", "-"},
                      {{"code_originale", "code_trasformato"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// After the first run the column reads X10Y, X11Y, missing, X10Y. Those are again distinct texts
// in the same order of appearance, so numbering from 10 gives X10Y back to X10Y and X11Y back to
// X11Y.
TEST(Pseudonymise, SecondTransformWithTheSameStartMapsEachCodeToItself) {
    Table table = codes_of({"B", "A", kMissing, "B"});
    pseudonymise(table, 10);
    const auto first = describe(table.column("code"));
    // The second dictionary has the pseudonyms on both sides, since the codes B and A were already
    // overwritten in the table. Whoever needs the way back must keep the dictionary of the first
    // run.
    const Table again = pseudonymise(table, 10);
    EXPECT_EQ(describe(table.column("code")), first);
    EXPECT_EQ(
        describe(again),
        (Rows{{"code_originale", "code_trasformato"}, {"t:X10Y", "t:X10Y"}, {"t:X11Y", "t:X11Y"}}));

    // Another start shifts every code; the pairing with the workbook's codes is gone.
    const Table shifted = pseudonymise(table, 20);
    EXPECT_THAT(describe(table.column("code")), ElementsAre("t:X20Y", "t:X21Y", "-", "t:X20Y"));
    EXPECT_EQ(
        describe(shifted),
        (Rows{{"code_originale", "code_trasformato"}, {"t:X10Y", "t:X20Y"}, {"t:X11Y", "t:X21Y"}}));
}

// The two columns headed exactly "code" share one map: B gets X2Y in both. "Code" differs in case
// and keeps its texts, and its values take no numbers. Reading by rows or by columns meets A, B, C
// in the same order here, so the expected numbers hold for either.
TEST(Pseudonymise, EveryColumnNamedCodeIsReplacedThroughOneMap) {
    Table table = table_of({"code", "Code", "code"},
                           {{"A", "A", "B"}, {"B", "B", kMissing}, {kMissing, "C", "C"}});
    const Table dictionary = pseudonymise(table, 1);
    EXPECT_EQ(describe(table), (Rows{{"code", "Code", "code"},
                                     {"t:X1Y", "t:A", "t:X2Y"},
                                     {"t:X2Y", "t:B", "-"},
                                     {"-", "t:C", "t:X3Y"}}));
    EXPECT_EQ(describe(dictionary), (Rows{{"code_originale", "code_trasformato"},
                                          {"t:A", "t:X1Y"},
                                          {"t:B", "t:X2Y"},
                                          {"t:C", "t:X3Y"}}));
}

// The number in a code is start plus index. The largest start plus 1 no longer fits in a signed
// 64-bit integer, yet the text must show 9223372036854775808 and not wrap round to a negative
// number.
TEST(Pseudonymise, ProgressiveNumbersAreExactAtTheEndsOf64Bits) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(progressive_code(kMax, 1), "X9223372036854775808Y");
    EXPECT_EQ(progressive_code(kMin, 0), "X-9223372036854775808Y");
    EXPECT_EQ(progressive_code(kMin, 1), "X-9223372036854775807Y");
    EXPECT_EQ(progressive_code(-3, 3), "X0Y");
    EXPECT_EQ(progressive_code(0, 0), "X0Y");
}

// The title and text are compared just for refused cases; accepted ones leave them empty.
struct CheckCase {
    const char* name;
    std::vector<Cell> headings;
    bool loaded;
    const char* start_text;
    std::optional<std::int64_t> start;  // none: refused
    const char* title;
    const char* text;
};

class Check : public ::testing::TestWithParam<CheckCase> {};

// A null table pointer stands for "nothing loaded". The variant is asserted before std::get, which
// would otherwise throw on the wrong alternative.
TEST_P(Check, RefusesWithTheRightBoxOrGivesTheStart) {
    const CheckCase& c = GetParam();
    // One cell per heading, so the single row is as wide as the table whatever the case.
    std::vector<Cell> row(c.headings.size(), Cell("x"));
    const Table table = table_of(c.headings, {row});
    const auto checked = check_transform(c.loaded ? &table : nullptr, c.start_text);
    if (c.start) {
        ASSERT_TRUE(std::holds_alternative<std::int64_t>(checked));
        EXPECT_EQ(std::get<std::int64_t>(checked), *c.start);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<Refusal>(checked));
    const Refusal& refusal = std::get<Refusal>(checked);
    EXPECT_FALSE(refusal.is_error) << "a warning box, even when titled Errore";
    EXPECT_EQ(refusal.title, c.title);
    EXPECT_EQ(refusal.text, c.text);
}

constexpr const char* kNoCode = "Nessun file caricato o colonna 'code' mancante.";
constexpr const char* kBadStart = "Inserire un numero iniziale valido.";
constexpr const char* kTooLarge =
    "Numero iniziale troppo grande: il massimo è 9223372036854775807.";
// The accepted minimum is one above the smallest 64-bit value, which makes the range symmetric:
// the TooSmall case is a number that would fit the type but is still refused.
constexpr const char* kTooSmall =
    "Numero iniziale troppo piccolo: il minimo è -9223372036854775807.";
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// The column is checked before the number: with heading "x" and start "abc" the message is the one
// about the missing column. Blanks around the number and a plus sign are accepted, while inner
// blanks, decimals and exponents are not. A number out of range gets its own message, different
// from text that is no whole number.
INSTANTIATE_TEST_SUITE_P(
    Pseudonymise, Check,
    ::testing::Values(
        CheckCase{"NothingLoaded", {"code"}, false, "1000", std::nullopt, "Attenzione", kNoCode},
        CheckCase{
            "CapitalisedCode", {"Code", "x"}, true, "1000", std::nullopt, "Attenzione", kNoCode},
        CheckCase{"UpperCaseCode", {"CODE"}, true, "1000", std::nullopt, "Attenzione", kNoCode},
        CheckCase{"CodeWithBlank", {"code "}, true, "1000", std::nullopt, "Attenzione", kNoCode},
        CheckCase{
            "NoCodeWinsOverBadStart", {"x"}, true, "abc", std::nullopt, "Attenzione", kNoCode},
        CheckCase{"Preset", {"x", "code"}, true, "1000", 1000, "", ""},
        CheckCase{"NegativeWithBlanks", {"code"}, true, "  -2 ", -2, "", ""},
        CheckCase{"PlusSign", {"code"}, true, "+7", 7, "", ""},
        CheckCase{"Zero", {"code"}, true, "0", 0, "", ""},
        CheckCase{"Decimal", {"code"}, true, "10.5", std::nullopt, "Errore", kBadStart},
        CheckCase{"Empty", {"code"}, true, "", std::nullopt, "Errore", kBadStart},
        CheckCase{"Letters", {"code"}, true, "1e3", std::nullopt, "Errore", kBadStart},
        CheckCase{"InnerBlank", {"code"}, true, "1 000", std::nullopt, "Errore", kBadStart},
        CheckCase{"Largest", {"code"}, true, "9223372036854775807", kLargest, "", ""},
        CheckCase{
            "TooLarge", {"code"}, true, "99999999999999999999", std::nullopt, "Errore", kTooLarge},
        CheckCase{
            "TooSmall", {"code"}, true, "-9223372036854775808", std::nullopt, "Errore", kTooSmall}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rwd
