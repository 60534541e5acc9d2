/*
 * Checks the chain from a table of dispensing measures to a per-code summary, its text and its
 * export table. The tests build tables in memory, pass them to summarise_adherence, and read the
 * per-code table, the simple means over rows and the means weighted by pwp from the one result.
 * stats_text and adherence_export_table are then fed from that result. Expected cells are compared
 * as text with a type prefix (t: text, i: integer, r: real, and - for a missing cell), so a change
 * of cell type fails a test just as a wrong number does.
 */
#include "adherence/adherence_summary.h"
#include "adherence/adherence_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/data/error.h"
#include "table_literal.h"

namespace rwd {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using ::testing::HasSubstr;
// A default-constructed Cell is a missing value, which describe shows as "-".
const Cell kNone;

// Rows in the tests list their cells in this order, so reordering the names would silently change
// what each literal means.
const std::vector<Cell> kColumns = {"code", "pwp", "MPR", "PDC", "PDCc"};

// One column of the per-code table, described.
std::vector<std::string> column_of(const AdherenceSummary& summary, std::string_view name) {
    return describe(summary.result_df.column(name));
}

TEST(AdherenceColumns, AnyMissingOrMisspelledColumnNamesAllFive) {
    // Each heading list breaks one thing: the case of a measure, the case of "code", a column left
    // out, and no columns at all. Every case must give the same full message.
    const std::vector<std::vector<Cell>> headings = {
        {"code", "pwp", "mpr", "PDC", "PDCc"},
        {"code", "pwp", "MPR", "Pdc", "PDCc"},
        {"Code", "pwp", "MPR", "PDC", "PDCc"},
        {"code", "pwp", "MPR", "PDC"},
        {},
    };
    for (const auto& names : headings) {
        try {
            check_adherence_columns(table_of(names, {}));
            ADD_FAILURE() << "accepted " << names.size() << " columns";
        } catch (const MissingColumnError& e) {
            EXPECT_STREQ(e.what(),
                         "Colonne mancanti. Servono: ['code', 'pwp', 'MPR', 'PDC', 'PDCc']");
        }
    }
    // Order and extra columns do not matter, and a table without rows passes because only the
    // headings are examined.
    EXPECT_NO_THROW(
        check_adherence_columns(table_of({"x", "PDCc", "PDC", "MPR", "pwp", "code"}, {})));
}

TEST(AdherenceSummary, PerCodeTableInAscendingCodeOrderWithTheColumnsInOrder) {
    const AdherenceSummary s = summarise_adherence(table_of(kColumns, {
                                                                          {"B", 30, 0.5, 1.0, 0.25},
                                                                          {"A", 10, 1.0, 0.5, 0.5},
                                                                          {"B", 90, 1.0, 0.5, 0.75},
                                                                      }));
    // For B the simple MPR is (0.5 + 1.0) / 2 = 0.75, while prod_MPR is 30 * 0.5 + 90 * 1.0 = 105
    // and MPR_pond is 105 / 120 = 0.875. The two rows of B have different pwp so that the two
    // kinds of mean cannot be confused.
    EXPECT_EQ(
        describe(s.result_df),
        (Rows{{"code", "MPR", "PDC", "PDCc", "pers", "prod_MPR", "prod_PDC", "prod_PDCc",
               "MPR_pond", "PDC_pond", "PDCc_pond", "pers_mesi"},
              {"t:A", "r:1.0", "r:0.5", "r:0.5", "i:10", "r:10.0", "r:5.0", "r:5.0", "r:1.0",
               "r:0.5", "r:0.5", "r:" + real_text(10 / 30.416666666666668)},
              {"t:B", "r:0.75", "r:0.75", "r:0.5", "i:120", "r:105.0", "r:75.0", "r:75.0",
               "r:0.875", "r:0.625", "r:0.625", "r:" + real_text(120 / 30.416666666666668)}}));
    // A one-row code: its ratios are its simple and weighted means, pers its pwp.
    EXPECT_DOUBLE_EQ(s.global_means.MPR, 2.5 / 3);
    // The overall weighted mean divides summed products by summed pers, (10 + 105) / (10 + 120).
    // Averaging the MPR_pond of the codes would give 0.9375 instead.
    EXPECT_DOUBLE_EQ(s.weighted_means.MPR, 115.0 / 130);
    EXPECT_DOUBLE_EQ(s.weighted_means.PDCc, 80.0 / 130);
}

TEST(AdherenceSummary, RowsWithoutCodeCountOnlyInTheSimpleMeans) {
    const AdherenceSummary s =
        summarise_adherence(table_of(kColumns, {
                                                   {"A", 10, 1.0, 1.0, 1.0},
                                                   {kNone, 1000, 0.0, 0.0, 0.0},
                                               }));
    EXPECT_EQ(column_of(s, "code"), (std::vector<std::string>{"t:A"}));
    // The row without code pulls the simple mean down to (1.0 + 0.0) / 2, yet its pwp of 1000
    // leaves the weighted mean untouched.
    EXPECT_DOUBLE_EQ(s.global_means.PDC, 0.5);
    EXPECT_DOUBLE_EQ(s.weighted_means.PDC, 1.0);
}

TEST(AdherenceSummary, MissingRatiosAndWeights) {
    const AdherenceSummary s = summarise_adherence(
        table_of(kColumns, {
                               {"A", 30, kNone, kNone, 0.5},  // no MPR, no PDC at all
                               {"A", 30, kNone, kNone, kNone},
                               {"B", 60, 1.0, 1.0, kNone},
                               {"B", kNone, 0.0, 0.0, 0.0},  // adds to the means, not the sums
                           }));
    // A has no MPR to average, so its mean is missing. B averages 1.0 and 0.0, including the row
    // that has no pwp.
    EXPECT_EQ(column_of(s, "MPR"), (std::vector<std::string>{"-", "r:0.5"}));
    EXPECT_EQ(column_of(s, "PDC"), (std::vector<std::string>{"-", "r:0.5"}));
    // A code without MPR weighs 0 but keeps its pers in the denominator.
    EXPECT_EQ(column_of(s, "prod_MPR"), (std::vector<std::string>{"i:0", "r:60.0"}));
    EXPECT_EQ(column_of(s, "MPR_pond"), (std::vector<std::string>{"r:0.0", "r:1.0"}));
    // A missing ratio drops its product but not its pwp: A gives 30 * 0.5 / (30 + 30) = 0.25. B
    // has no usable product at all and comes out as 0, not as missing.
    EXPECT_EQ(column_of(s, "PDCc_pond"), (std::vector<std::string>{"r:0.25", "r:0.0"}));
    EXPECT_EQ(column_of(s, "pers"), (std::vector<std::string>{"i:60", "i:60"}));
    // The products sum to 0 + 60 and pers to 60 + 60, so A's unmeasured 60 halves the result.
    EXPECT_DOUBLE_EQ(s.weighted_means.MPR, 0.5);
    EXPECT_DOUBLE_EQ(s.global_means.MPR, 0.5);
}

TEST(AdherenceSummary, ZeroPersLeavesWeightedMeansMissingAndOverallNotANumber) {
    const AdherenceSummary s =
        summarise_adherence(table_of(kColumns, {
                                                   {"A", 0, 0.8, 0.8, 0.8},
                                                   {"B", kNone, 0.4, 0.4, 0.4},
                                               }));
    EXPECT_EQ(column_of(s, "pers"), (std::vector<std::string>{"i:0", "i:0"}));
    // With pers 0 the quotient has no value, so the cell is missing, whereas pers_mesi is an
    // ordinary 0.0 because pers is its numerator.
    EXPECT_EQ(column_of(s, "PDC_pond"), (std::vector<std::string>{"-", "-"}));
    EXPECT_EQ(column_of(s, "pers_mesi"), (std::vector<std::string>{"r:0.0", "r:0.0"}));
    EXPECT_TRUE(std::isnan(s.weighted_means.PDC));
    EXPECT_EQ(stats_text(s),
              "Simple Avg:\n  MPR: 0.600\n  PDC: 0.600\n  PDCc:0.600\n\n"
              "Weighted Avg:\n  MPR: nan\n  PDC: nan\n  PDCc:nan");
}

// A product past the range of doubles must not pass for an infinite mean: the text and
// the command line both show it as a mean without value.
TEST(AdherenceSummary, WeightedMeansBeyondTheRangeOfNumbersHaveNoValue) {
    const AdherenceSummary s =
        summarise_adherence(table_of(kColumns, {
                                                   {"A", 1e308, 2.0, 0.5, 1.0},
                                                   {"B", 1e308, 0.5, 0.5, kNone},
                                               }));
    // For A, 1e308 * 2.0 overflows and the cell becomes missing. B stays finite: half of 1e308
    // over 1e308 is 0.5.
    EXPECT_EQ(column_of(s, "MPR_pond"), (std::vector<std::string>{"-", "r:0.5"}));
    EXPECT_TRUE(std::isnan(s.weighted_means.MPR));
    // Here the products still sum to a finite 1e308, but pers overflows. A plain division by
    // infinity would yield a believable 0, so the test insists on NaN.
    EXPECT_TRUE(std::isnan(s.weighted_means.PDC)) << "the total pers is past the range too";
    EXPECT_EQ(stats_text(s),
              "Simple Avg:\n  MPR: 1.250\n  PDC: 0.500\n  PDCc:1.000\n\n"
              "Weighted Avg:\n  MPR: nan\n  PDC: nan\n  PDCc:nan");
}

TEST(AdherenceSummary, ATextOrDateInAMeasureColumnFailsNamingIt) {
    const Cell date(*DateTime::from_parts(2024, 1, 1));
    // The text "30" is refused although it looks like a number: measure cells are not parsed from
    // text.
    const std::vector<std::pair<std::vector<Cell>, std::string>> cases = {
        {{"A", "30", 0.5, 0.5, 0.5}, "'pwp'"},
        {{"A", 30, "alto", 0.5, 0.5}, "'MPR'"},
        {{"A", kNone, 0.5, "x", 0.5}, "'PDC'"},  // even where the product is missing anyway
        {{"A", 30, 0.5, 0.5, date}, "'PDCc'"},
    };
    for (const auto& [row, column] : cases) {
        try {
            // A valid row comes first, and row numbers count the heading as row 1, so the faulty
            // row is reported as "riga 3".
            summarise_adherence(table_of(kColumns, {{"A", 30, 0.5, 0.5, 0.5}, row}));
            ADD_FAILURE() << column << " accepted";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(column));
            EXPECT_THAT(e.what(), HasSubstr("riga 3"));
        }
    }
}

TEST(AdherenceSummary, ValuesThatCannotBeFailNamingTheCell) {
    const double inf = std::numeric_limits<double>::infinity();
    // The messages quote the value as the cell holds it, so an integer 2 appears as "2" and not as
    // "2.0".
    const struct {
        std::vector<Cell> row;
        std::string message;
    } cases[] = {
        {{"A", -30, 0.5, 0.5, 0.5},
         "La colonna 'pwp' contiene un valore negativo alla riga 3: -30"},
        {{"A", 30, -0.1, 0.5, 0.5},
         "La colonna 'MPR' contiene un valore negativo alla riga 3: -0.1"},
        {{"A", 30, 0.5, 2, 0.5},
         "La colonna 'PDC' contiene un valore maggiore di 1 alla riga 3: 2"},
        {{"A", 30, 0.5, 0.5, -1}, "La colonna 'PDCc' contiene un valore negativo alla riga 3: -1"},
        {{"A", inf, 0.5, 0.5, 0.5},
         "La colonna 'pwp' contiene un valore non numerico alla riga 3: inf"},
        {{"A", 30, inf, 0.5, 0.5},
         "La colonna 'MPR' contiene un valore non numerico alla riga 3: inf"},
        // Also where the product is missing anyway, and in a row without code.
        {{"A", kNone, 0.5, 1.5, 0.5},
         "La colonna 'PDC' contiene un valore maggiore di 1 alla riga 3: 1.5"},
        {{kNone, 30, 0.5, 0.5, 1.001},
         "La colonna 'PDCc' contiene un valore maggiore di 1 alla riga 3: 1.001"},
    };
    // The whole message is compared, which pins the column, the reason, the row and the quoted
    // value together.
    for (const auto& c : cases) {
        try {
            summarise_adherence(table_of(kColumns, {{"A", 30, 0.5, 0.5, 0.5}, c.row}));
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // MPR may exceed 1; a proportion may carry another program's rounding noise above 1.
    const AdherenceSummary s =
        summarise_adherence(table_of(kColumns, {{"A", 0, 2.5, 1 + 1e-12, 0.0},
                                                {"A", 30, 1.0, Cell::boolean(true), 1.0 + 1e-10}}));
    // (2.5 + 1.0) / 2 = 1.75, so the MPR of 2.5 is used as given and not capped at 1. An excess of
    // 1e-10 over 1 is tolerated in PDC and PDCc, while the 1.001 above is refused; a boolean is
    // accepted as a ratio.
    EXPECT_DOUBLE_EQ(s.global_means.MPR, 1.75);
}

TEST(AdherenceSummary, StatsTextHasThreeDecimalsAndAlignedValues) {
    const AdherenceSummary s =
        summarise_adherence(table_of(kColumns, {{7, 3, 1.0005, 0.12345, 2.0 / 3}}));
    // The double nearest to 1.0005 lies just below it, hence 1.000 and not 1.001. "PDCc:" has no
    // following space, which keeps the values in one column. The code here is the number 7, so
    // codes need not be text.
    EXPECT_EQ(stats_text(s),
              "Simple Avg:\n  MPR: 1.000\n  PDC: 0.123\n  PDCc:0.667\n\n"
              "Weighted Avg:\n  MPR: 1.000\n  PDC: 0.123\n  PDCc:0.667");
}

TEST(AdherenceExport, CodeThenTheNineColumnsRoundedToThreeDecimals) {
    const AdherenceSummary s =
        summarise_adherence(table_of(kColumns, {
                                                   {"A", 100, 0.12345, kNone, 0.9999},
                                                   {"B", 0, 1.0, 1.0, 1.0},
                                               }));
    // The prod_ columns are dropped and pers moves to the front. A's missing PDC stays missing
    // while its PDC_pond is 0 / 100 = 0.0; for B, pers 0 has the opposite effect, with ratios
    // present and weighted ones missing.
    EXPECT_EQ(
        describe(adherence_export_table(s.result_df)),
        (Rows{{"code", "pers", "pers_mesi", "MPR", "PDC", "PDCc", "MPR_pond", "PDC_pond",
               "PDCc_pond"},
              {"t:A", "i:100", "r:3.288", "r:0.123", "-", "r:1.0", "r:0.123", "r:0.0", "r:1.0"},
              {"t:B", "i:0", "r:0.0", "r:1.0", "r:1.0", "r:1.0", "-", "-", "-"}}));
}

}  // namespace
}  // namespace rwd
