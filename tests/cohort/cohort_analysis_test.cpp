/*
 * Feeds small literal tables to calcola_risultati and checks the figures it returns. The tests fix
 * which rows count for which figure: a row may lack a date and still count for sex and PDD, while
 * age, dose intensity and yearly cases need more cells. They also separate a figure that is zero
 * from one that could not be computed, and the texts and numbers that raise an Error from those
 * that are merely left out. The dose intensity cases are a parameterised table of rows, cycle
 * length and expected text.
 */
#include "cohort/cohort_analysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "cohort/cohort_workbook.h"
#include "common/data/error.h"
#include "table_literal.h"

namespace rwd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Only for dates that exist in the calendar, as the result is dereferenced without a check.
Cell day(int year, int month, int d) {
    return Cell(*DateTime::from_parts(year, month, d));
}

const Cell none;

// The thirteen keys at their start values.
void expect_untouched(const Risultati& r) {
    // These test whether a value is held, not whether it is zero: a computed count of 0 would fail
    // here.
    EXPECT_FALSE(r.Nr_tratt);
    EXPECT_FALSE(r.Nr_F);
    EXPECT_FALSE(r.Nr_M);
    EXPECT_FALSE(r.Age_M);
    EXPECT_FALSE(r.Age_F);
    EXPECT_FALSE(r.Age_M_group);
    EXPECT_FALSE(r.DI);
    EXPECT_FALSE(r.PDD_Variability);
    EXPECT_FALSE(r.df_sesso_minimo);
    EXPECT_FALSE(r.df_eta_per_code);
    EXPECT_FALSE(r.df_pdd_var);
    EXPECT_FALSE(r.frequenza_pddvar_percent);
    EXPECT_FALSE(r.df_casi_annuali);
}

// The other columns are all present and filled, so the missing code column alone stops the
// calculation.
TEST(CohortAnalysis, WithoutACodeColumnNothingIsComputed) {
    const Table t = table_of({"sex", "pdd", "dos", "ddn", "mg_del"},
                             {{"F", 10, day(2020, 1, 1), day(1980, 1, 1), 280}});
    expect_untouched(calcola_risultati(t, 28));
}

// A code column that exists but holds nothing differs from a missing one: counts become 0 and the
// PDD lists empty, while means, ages and yearly cases still hold no value.
TEST(CohortAnalysis, CodesAllMissingOrNoRowsGiveZeroCounts) {
    const Table missing = table_of({"code", "sex", "pdd", "dos", "ddn", "mg_del"},
                                   {{none, "F", 10, day(2020, 1, 1), day(1980, 1, 1), 280}});
    const Table no_rows = table_of({"code", "sex", "pdd", "dos", "ddn", "mg_del"}, {});
    for (const Table* t : {&missing, &no_rows}) {
        const Risultati r = calcola_risultati(*t, 28);
        EXPECT_EQ(r.Nr_tratt, 0);
        EXPECT_EQ(r.Nr_F, 0);
        EXPECT_EQ(r.Nr_M, 0);
        ASSERT_TRUE(r.PDD_Variability);
        EXPECT_THAT(*r.PDD_Variability, IsEmpty());
        EXPECT_THAT(*r.frequenza_pddvar_percent, IsEmpty());
        EXPECT_EQ(r.df_sesso_minimo->row_count(), 0u);
        EXPECT_FALSE(r.Age_M);
        EXPECT_FALSE(r.Age_F);
        EXPECT_FALSE(r.DI);
        EXPECT_FALSE(r.df_eta_per_code);
        EXPECT_FALSE(r.df_casi_annuali);
    }
}

TEST(CohortAnalysis, ColumnNamesInAnyLetterCase) {
    // The name 7 is an integer, not a text; lowering the names must leave it one, as the check of
    // its kind shows.
    Table t =
        table_of({"Code", "SEX", "Dos", 7, "PDD", "pdd"},
                 {{"a", "F", day(2020, 1, 1), 1, 5, "x"}, {"b", "M", day(2021, 1, 1), 2, 6, "y"}});
    lower_case_names(t);
    EXPECT_EQ(describe(t)[0], (std::vector<std::string>{"code", "sex", "dos", "7", "pdd", "pdd"}));
    EXPECT_EQ(t.name(3).kind(), Kind::Integer);
    const Risultati r = calcola_risultati(t, 28);
    EXPECT_EQ(r.Nr_tratt, 2);
    EXPECT_EQ(r.Nr_F, 1);
    EXPECT_EQ(r.Nr_M, 1);
    ASSERT_TRUE(r.df_casi_annuali);
    EXPECT_EQ(r.df_casi_annuali->row_count(), 2u);
    // Of two columns that lower-case alike, the first serves.
    EXPECT_THAT(*r.PDD_Variability, ElementsAre(PddCount{1, 2}));

    // Letters outside ASCII are lowered too, which a byte-wise conversion of UTF-8 would miss.
    Table accented = table_of({"ÀNNO", "CODE"}, {});
    lower_case_names(accented);
    EXPECT_EQ(accented.name_text(0), "ànno");
}

TEST(CohortAnalysis, SexTakesEachCodesSmallestValueAndCountsExactTexts) {
    // Code a has M and F and takes F, the smaller text. Code c takes M because missing cells are
    // passed over, and b keeps a row with no sex. The row without a code counts nowhere, which
    // leaves six codes.
    const Table t = table_of({"code", "sex"}, {{"c", "M"},
                                               {"a", "M"},
                                               {"a", "F"},
                                               {"b", none},
                                               {"d", "f"},
                                               {"e", "F "},
                                               {"c", none},
                                               {none, "F"},
                                               {"g", "Femmina"}});
    const Risultati r = calcola_risultati(t, 28);
    EXPECT_EQ(r.Nr_tratt, 6);
    EXPECT_EQ(describe(*r.df_sesso_minimo),
              (std::vector<std::vector<std::string>>{{"code", "sex"},
                                                     {"t:a", "t:F"},
                                                     {"t:b", "-"},
                                                     {"t:c", "t:M"},
                                                     {"t:d", "t:f"},
                                                     {"t:e", "t:F "},
                                                     {"t:g", "t:Femmina"}}));
    // Only a counts as F: "f", "F " with its trailing blank and "Femmina" are different texts.
    EXPECT_EQ(r.Nr_F, 1);
    EXPECT_EQ(r.Nr_M, 1);
}

TEST(CohortAnalysis, WithoutAnyFTheCountIsZeroAndTheAgeNotAvailable) {
    const Table t =
        table_of({"code", "sex", "dos", "ddn"}, {{"a", "M", day(2020, 1, 1), day(1980, 1, 1)}});
    const Risultati r = calcola_risultati(t, 28);
    // Nobody with F is a known count of 0, but a mean over nobody has no value.
    EXPECT_EQ(r.Nr_F, 0);
    EXPECT_EQ(r.Nr_M, 1);
    EXPECT_FALSE(r.Age_F);
    // Age_M_group is the mean age of the men. From 1980-01-01 to 2020-01-01 are 14610 days, and
    // 14610 / 365.25 = 40.
    EXPECT_EQ(anni_text(r.Age_M_group), "40.00 anni");
}

TEST(CohortAnalysis, NumbersAndTextsInOneCodesSexCannotBeOrdered) {
    // Finding the smallest value means comparing the cells of one code, and a number has no order
    // against a text.
    const Table t = table_of({"code", "sex"}, {{"a", 1}, {"a", "F"}});
    EXPECT_THROW(calcola_risultati(t, 28), OrderError);
    // Across codes they need no order.
    const Table apart = table_of({"code", "sex"}, {{"a", 1}, {"b", "F"}});
    EXPECT_EQ(calcola_risultati(apart, 28).Nr_F, 1);
}

TEST(CohortAnalysis, PddVariabilityCountsDistinctValuesPerCode) {
    // Code a has one distinct value, as 2 equals 2.0; b has two, as the number 2 is not the text
    // "2"; c has none and d one, as missing cells are not values.
    const Table t = table_of({"code", "pdd"}, {{"a", 2},
                                               {"a", 2.0},
                                               {"b", 2},
                                               {"b", "2"},
                                               {"c", none},
                                               {"c", none},
                                               {"d", 5},
                                               {"d", none},
                                               {none, 9}});
    const Risultati r = calcola_risultati(t, 28);
    EXPECT_EQ(
        describe(*r.df_pdd_var),
        (std::vector<std::vector<std::string>>{
            {"code", "PDDvar"}, {"t:a", "i:1"}, {"t:b", "i:2"}, {"t:c", "i:0"}, {"t:d", "i:1"}}));
    // Each pair is a number of distinct values and how many codes have it: one code with 0, two
    // with 1 (a and d), one with 2. The shares below are over these four codes, so one code is 25
    // per cent.
    EXPECT_THAT(*r.PDD_Variability, ElementsAre(PddCount{0, 1}, PddCount{1, 2}, PddCount{2, 1}));
    EXPECT_THAT(*r.frequenza_pddvar_percent,
                ElementsAre(PddShare{0, 25.0}, PddShare{1, 50.0}, PddShare{2, 25.0}));
}

TEST(CohortAnalysis, AgeFromEachCodesEarliestDispensingAndEarliestBirthDate) {
    // For a the earliest dispensing is in the second row and the earliest birth date in the first,
    // giving 40 years. d has no birth date and e no readable dispensing date, so three codes
    // remain.
    const Table t = table_of({"code", "sex", "dos", "ddn"},
                             {
                                 // Earliest dos and earliest ddn come from different rows.
                                 {"a", "F", day(2021, 6, 1), day(1980, 1, 1)},
                                 {"a", "F", day(2020, 1, 1), day(1981, 1, 1)},
                                 {"b", "M", day(2020, 7, 1), day(1990, 7, 1)},
                                 {"c", none, day(2020, 1, 1), day(1960, 1, 1)},
                                 {"d", "F", day(2020, 1, 1), none},
                                 {"e", "M", "non è una data", day(1960, 1, 1)},
                             });
    const Risultati r = calcola_risultati(t, 28);
    ASSERT_TRUE(r.df_eta_per_code);
    const Table& eta = *r.df_eta_per_code;
    ASSERT_EQ(eta.row_count(), 3u);
    EXPECT_EQ(eta.name_text(1), "age");
    EXPECT_DOUBLE_EQ(eta.column(1).real(0), 40.0);  // 14610 days / 365.25
    EXPECT_DOUBLE_EQ(eta.column(1).real(1), 10958.0 / 365.25);
    EXPECT_DOUBLE_EQ(eta.column(1).real(2), 60.0);
    // Age_M is the mean over all codes, men or not: (40 + 30.00 + 60) / 3 = 43.33. Code c has no
    // sex and so counts here but in neither of the two means below.
    EXPECT_EQ(anni_text(r.Age_M), "43.33 anni");
    EXPECT_EQ(anni_text(r.Age_F), "40.00 anni");
    EXPECT_EQ(anni_text(r.Age_M_group), "30.00 anni");
}

TEST(CohortAnalysis, ABirthDateAfterTheFirstDispensingGivesANegativeAgeThatCounts) {
    const Table t = table_of({"code", "dos", "ddn"}, {{"a", day(2020, 1, 1), day(2021, 1, 1)},
                                                      {"b", day(2020, 1, 1), day(1980, 1, 1)}});
    const Risultati r = calcola_risultati(t, 28);
    // 2020 is a leap year, so the birth date lies 366 days after the dispensing. The mean keeps
    // the negative age: (-1.00 + 40) / 2 = 19.50.
    EXPECT_DOUBLE_EQ(r.df_eta_per_code->column(1).real(0), -366.0 / 365.25);
    EXPECT_EQ(anni_text(r.Age_M), "19.50 anni");
    EXPECT_FALSE(r.Age_F);  // without `sex` no age by sex
}

TEST(CohortAnalysis, AgesNeedARowWithAllThreeCells) {
    // a lacks the birth date, and b's 31 February is no date and counts as missing. With no age
    // left the table itself is absent, not empty.
    const Table t = table_of({"code", "dos", "ddn"},
                             {{"a", day(2020, 1, 1), none}, {"b", "31/02/2020", day(1980, 1, 1)}});
    const Risultati r = calcola_risultati(t, 28);
    EXPECT_FALSE(r.df_eta_per_code);
    EXPECT_FALSE(r.Age_M);
}

TEST(CohortAnalysis, UnreadableDispensingDateCountsOnlyWhereNoDateIsNeeded) {
    // Only a's date is unreadable: a still counts as a code, as F and for PDD, but drops out of
    // ages, dose intensity and yearly cases.
    const Table t = table_of({"code", "sex", "pdd", "dos", "ddn", "mg_del"},
                             {{"a", "F", 10, "ieri", day(1980, 1, 1), 280},
                              {"b", "M", 10, "15/03/2020", day(1980, 3, 15), 280}});
    const Risultati r = calcola_risultati(t, 28);
    EXPECT_EQ(r.Nr_tratt, 2);
    EXPECT_EQ(r.Nr_F, 1);
    EXPECT_THAT(*r.PDD_Variability, ElementsAre(PddCount{1, 2}));
    EXPECT_EQ(r.df_eta_per_code->row_count(), 1u);
    EXPECT_FALSE(r.Age_F);
    // From b alone: 280 received against 10 a day for the 28 days of one cycle.
    EXPECT_EQ(percent_text(r.DI), "100.00 %");
    EXPECT_EQ(describe(*r.df_casi_annuali),
              (std::vector<std::vector<std::string>>{{"anno", "Totali", "Incidenti", "Prevalenti"},
                                                     {"i:2020", "i:1", "i:1", "i:0"}}));
}

// One row of the parameterised test: the input, the cycle length and the percentage as shown to
// the user, where "N/D" means that no code gave a ratio.
struct DoseCase {
    const char* name;
    // A row that lacks any of these four cells, or whose date cannot be read, is left out.
    std::vector<std::vector<Cell>> rows;  // code, dos, pdd, mg_del
    std::int64_t gciclo;
    const char* di;
};

class DoseIntensity : public ::testing::TestWithParam<DoseCase> {};

// For each code the ratio is the sum of mg_del over the earliest pdd times (whole days from first
// to last dispensing + gciclo), and DI is the mean of these ratios. In WorkedExample that is 696 /
// (10 * (30 + 28)) = 1.2; the later pdd of 20 plays no part.
TEST_P(DoseIntensity, MeanRatioOfReceivedToStandardQuantity) {
    const Table t = table_of({"code", "dos", "pdd", "mg_del"}, GetParam().rows);
    // Compared as text, so the rounding and the switch to an exponent are under test as well.
    EXPECT_EQ(percent_text(calcola_risultati(t, GetParam().gciclo).DI), GetParam().di);
}

// The names become test names, so they must be unique and free of blanks. MeanOverCodesNotTotals
// has ratios 28 / 28 = 1 and 840 / 280 = 3, mean 2; dividing the totals would give 868 / 308,
// about 282 per cent. TieOnTheEarliestDay gives 56 / (2 * (1 + 28)) = 96.55 per cent; with the
// other pdd of that day, 4, it would be half that. In EarliestInDateOrder 28 days lie between the
// dates, so 56 / (1 * 56) = 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoseIntensity,
    ::testing::Values(
        DoseCase{"WorkedExample",
                 {{"a", day(2024, 3, 1), 10, 348}, {"a", day(2024, 3, 31), 20, 348}},
                 28,
                 "120.00 %"},
        DoseCase{"OneDayIsOneCycle", {{"a", day(2024, 3, 1), 5, 140}}, 28, "100.00 %"},
        DoseCase{"TheCycleLengthCounts", {{"a", day(2024, 3, 1), 5, 140}}, 14, "200.00 %"},
        // Part days are dropped: 30 days and 23 hours are 30 days.
        DoseCase{"WholeDays",
                 {{"a", Cell(*DateTime::from_parts(2024, 3, 1, 0, 30)), 10, 290},
                  {"a", Cell(*DateTime::from_parts(2024, 3, 31, 23, 59)), 10, 290}},
                 28,
                 "100.00 %"},
        DoseCase{"MeanOverCodesNotTotals",
                 {{"a", day(2024, 3, 1), 1, 28},
                  {"b", day(2024, 3, 1), 10, 800},
                  {"b", day(2024, 3, 1), 10, 40}},
                 28,
                 "200.00 %"},
        DoseCase{"EarliestPddZeroLeavesTheCodeOut",
                 {{"a", day(2024, 3, 1), 0, 28},
                  {"a", day(2024, 4, 1), 5, 28},
                  {"b", day(2024, 3, 1), 1, 28}},
                 28,
                 "100.00 %"},
        DoseCase{"EveryPddZero", {{"a", day(2024, 3, 1), 0, 28}}, 28, "N/D"},
        // The earliest dispensing in date order, whatever the row order.
        DoseCase{"EarliestInDateOrder",
                 {{"a", day(2024, 4, 1), 20, 0}, {"a", day(2024, 3, 4), 1, 56}},
                 28,
                 "100.00 %"},
        // Several rows on the earliest day: the first of them in the workbook.
        DoseCase{"TieOnTheEarliestDay",
                 {{"a", day(2024, 3, 2), 9, 0},
                  {"a", day(2024, 3, 1), 2, 56},
                  {"a", day(2024, 3, 1), 4, 0}},
                 28,
                 "96.55 %"},
        DoseCase{"RowsMissingACellAreLeftOut",
                 {{"a", day(2024, 3, 1), 1, 28},
                  {"a", none, 1, 500},
                  {"a", day(2024, 3, 9), none, 500},
                  {"a", day(2024, 3, 9), 1, none},
                  {none, day(2024, 3, 9), 1, 500},
                  {"a", "mai", 1, 500}},
                 28,
                 "100.00 %"},
        DoseCase{"NoUsableRow", {{"a", none, 1, 28}}, 28, "N/D"},
        DoseCase{"TextPddAfterTheFirstPlaysNoPart",
                 {{"a", day(2024, 3, 1), 1, 28}, {"a", day(2024, 3, 1), "dieci", 0}},
                 28,
                 "100.00 %"},
        // Checked where a text fails, and only there.
        DoseCase{
            "NegativePddAfterTheFirstOrOutsideTheUsedRowsPlaysNoPart",
            {{"a", day(2024, 3, 1), 1, 28}, {"a", day(2024, 3, 1), -10, 0}, {"a", none, -1, -28}},
            28,
            "100.00 %"},
        // Figures a double cannot hold to two decimals are written in scientific notation.
        DoseCase{"TenTrillionPerCentIsWrittenWithAnExponent",
                 {{"a", day(2024, 3, 1), 1e-11, 28}},
                 28,
                 "1.00e+13 %"},
        DoseCase{"JustBelowTenTrillionPerCentKeepsTwoDecimals",
                 {{"a", day(2024, 3, 1), 1e-10, 28}},
                 28,
                 "1000000000000.00 %"},
        DoseCase{"ATinyPddGivesNoThreeHundredDigits",
                 {{"a", day(2024, 3, 1), 1e-300, 28}},
                 28,
                 "1.00e+302 %"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CohortAnalysis, TextsThatTheDoseArithmeticCannotUseFail) {
    const Table first_pdd =
        table_of({"code", "dos", "pdd", "mg_del"}, {{"a", day(2024, 3, 1), "dieci", 28}});
    // The earliest pdd enters the division, so a text there cannot be passed over as a later one
    // is.
    EXPECT_THROW(calcola_risultati(first_pdd, 28), Error);
    // Runs the analysis again to look at the message; the check above has already made sure that
    // it throws.
    try {
        calcola_risultati(first_pdd, 28);
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("'dieci'"));
    }
    // Every mg_del of a used row is summed, so a text fails even on a later row, unlike in pdd.
    const Table mg_del =
        table_of({"code", "dos", "pdd", "mg_del"},
                 {{"a", day(2024, 3, 1), 1, 28}, {"a", day(2024, 3, 2), 1, "tanti"}});
    EXPECT_THROW(calcola_risultati(mg_del, 28), Error);
    // Outside the used rows a text is no failure.
    const Table unused =
        table_of({"code", "dos", "pdd", "mg_del"},
                 {{"a", day(2024, 3, 1), 1, 28}, {"a", day(2024, 3, 2), none, "tanti"}});
    // The second row has no pdd and is left out before its mg_del would be read as a number.
    EXPECT_EQ(percent_text(calcola_risultati(unused, 28).DI), "100.00 %");
}

TEST(CohortAnalysis, DosesAndQuantitiesThatCannotBeFailNamingTheCell) {
    const double inf = std::numeric_limits<double>::infinity();
    // Rows are numbered as in the workbook: the header is row 1, so the first data row is 2. In
    // the fourth case the refused quantity stands in the third data row and is reported as row 4,
    // although the first was left out. Minus infinity is reported as not numeric rather than as
    // negative.
    const struct {
        std::vector<std::vector<Cell>> rows;  // code, dos, pdd, mg_del
        std::string message;
    } cases[] = {
        {{{"a", day(2024, 3, 1), -10, 348}, {"a", day(2024, 3, 31), 20, 348}},
         "Valore negativo in 'pdd' alla riga 2: -10"},
        // The earliest in date order, named by its row of the workbook.
        {{{"a", day(2024, 3, 31), 20, 348}, {"a", day(2024, 3, 1), -0.5, 348}},
         "Valore negativo in 'pdd' alla riga 3: -0.5"},
        {{{"a", day(2024, 3, 1), inf, 348}}, "Valore non numerico in 'pdd' alla riga 2: inf"},
        // A row left out still counts in the numbering.
        {{{"a", none, 10, 348}, {"a", day(2024, 3, 1), 10, 348}, {"b", day(2024, 3, 1), 10, -348}},
         "Valore negativo in 'mg_del' alla riga 4: -348"},
        {{{"a", day(2024, 3, 1), 10, -inf}}, "Valore non numerico in 'mg_del' alla riga 2: -inf"},
    };
    for (const auto& c : cases) {
        try {
            calcola_risultati(table_of({"code", "dos", "pdd", "mg_del"}, c.rows), 28);
            // Reached only when nothing was thrown; without it an accepted value would pass
            // unnoticed.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const Error& e) {
            // The expected side is a std::string, so the contents are compared and not the
            // pointers.
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(CohortAnalysis, YearlyCasesOnlyForYearsWithDispensings) {
    // 2021 appears only in a row without a code, so it gets no line. Code a has two dispensings in
    // 2022 and counts once.
    const Table t = table_of({"code", "dos"}, {{"a", day(2020, 3, 1)},
                                               {"a", day(2022, 5, 1)},
                                               {"a", day(2022, 6, 1)},
                                               {"b", day(2022, 1, 1)},
                                               {"c", day(2020, 12, 31)},
                                               {"c", "??"},
                                               {none, day(2021, 1, 1)}});
    const Risultati r = calcola_risultati(t, 28);
    // A code is incident in its first year and prevalent in later ones: in 2022 b is new and a is
    // known from 2020.
    EXPECT_EQ(describe(*r.df_casi_annuali),
              (std::vector<std::vector<std::string>>{{"anno", "Totali", "Incidenti", "Prevalenti"},
                                                     {"i:2020", "i:2", "i:2", "i:0"},
                                                     {"i:2022", "i:2", "i:1", "i:1"}}));
}

TEST(CohortAnalysis, ACodeInTwoConsecutiveYearsIsIncidentThenPrevalent) {
    // The two dates are six days apart and in reverse order. The calendar year decides, not the
    // time elapsed, and the row order does not matter.
    const Table t = table_of({"code", "dos"}, {{"a", day(2024, 1, 5)}, {"a", day(2023, 12, 30)}});
    EXPECT_EQ(describe(*calcola_risultati(t, 28).df_casi_annuali),
              (std::vector<std::vector<std::string>>{{"anno", "Totali", "Incidenti", "Prevalenti"},
                                                     {"i:2023", "i:1", "i:1", "i:0"},
                                                     {"i:2024", "i:1", "i:0", "i:1"}}));
}

TEST(CohortAnalysis, FiguresWhoseColumnsAreMissingStayUntouched) {
    // Without dos neither the dose intensity nor the yearly cases can be computed, and without sex
    // there is no count of women; the code count and the PDD variability need neither.
    const Table t = table_of({"code", "pdd", "mg_del"}, {{"a", 1, 28}});
    const Risultati r = calcola_risultati(t, 28);
    EXPECT_EQ(r.Nr_tratt, 1);
    EXPECT_FALSE(r.Nr_F);
    EXPECT_FALSE(r.df_sesso_minimo);
    EXPECT_TRUE(r.PDD_Variability);
    EXPECT_FALSE(r.DI);
    EXPECT_FALSE(r.Age_M);
    EXPECT_FALSE(r.df_casi_annuali);
}

}  // namespace
}  // namespace rwd
