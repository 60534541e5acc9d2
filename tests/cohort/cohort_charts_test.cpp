/*
 * Checks how cohort results become chart data: sex_pie and pdd_pie turn a field of a Risultati
 * into a PieChart, and yearly_bars turns a table of yearly counts into stacked bars. The tests
 * compare titles, labels, texts and colours as plain values, with no widget involved. The
 * functions return optionals, so a test asserts that a chart is there before it dereferences it,
 * and separate tests pin the inputs that give none.
 */
#include "cohort/cohort_charts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "table_literal.h"

namespace rwd {
namespace {

// Flattens the wedges to strings so that one comparison covers their order and all four fields.
// std::to_string writes a double with six decimals, hence 2.000000 for a count of 2.
std::vector<std::vector<std::string>> wedges(const PieChart& pie) {
    std::vector<std::vector<std::string>> out;
    for (const PieWedge& w : pie.wedges)
        out.push_back({w.label, std::to_string(w.value), w.text, w.colour});
    return out;
}

TEST(SexPie, LargestCountFirstWithTheTwoColoursInTurn) {
    Risultati r;
    // The code with an empty sex cell stays out of the shares: 2 + 1 + 1 = 4, so M is 50.0%. Case
    // matters, so f is a wedge apart from F.
    r.df_sesso_minimo =
        table_of({"code", "sex"}, {{"a", "F"}, {"b", "M"}, {"c", Cell()}, {"d", "f"}, {"e", "M"}});
    const auto pie = sex_pie(r);
    ASSERT_TRUE(pie);
    EXPECT_EQ(pie->title, "Sesso");
    EXPECT_EQ(wedges(*pie),
              (std::vector<std::vector<std::string>>{{"M", "2.000000", "50.0%", "#ff9999"},
                                                     {"F", "1.000000", "25.0%", "#66b3ff"},
                                                     {"f", "1.000000", "25.0%", "#ff9999"}}));
}

TEST(SexPie, NotDrawnWithoutACodeThatHasASex) {
    Risultati r;
    EXPECT_FALSE(sex_pie(r));
    r.df_sesso_minimo = table_of({"code", "sex"}, {});
    EXPECT_FALSE(sex_pie(r));
    r.df_sesso_minimo = table_of({"code", "sex"}, {{"a", Cell()}});
    EXPECT_FALSE(sex_pie(r));
}

TEST(PddPie, SharesLabelledByVariabilityInSet3ColoursAgainAfterTwelve) {
    Risultati r;
    std::vector<PddShare> shares;
    // Thirteen shares, one more than there are colours, so wedge 12 starts the colours again. They
    // sum to 100: 40 + 12 * 5.
    for (int v = 0; v < 13; ++v)
        shares.push_back({v, v == 0 ? 40.0 : 5.0});
    r.frequenza_pddvar_percent = std::move(shares);
    const auto pie = pdd_pie(r);
    ASSERT_TRUE(pie);
    EXPECT_EQ(pie->title, "PDD Variabilità");
    ASSERT_EQ(pie->wedges.size(), 13u);
    EXPECT_EQ(pie->wedges[0].label, "var=0");
    EXPECT_EQ(pie->wedges[0].text, "40.0%");
    EXPECT_EQ(pie->wedges[0].colour, "#8dd3c7");
    EXPECT_EQ(pie->wedges[11].colour, "#ffed6f");
    EXPECT_EQ(pie->wedges[12].label, "var=12");
    EXPECT_EQ(pie->wedges[12].text, "5.0%");
    EXPECT_EQ(pie->wedges[12].colour, "#8dd3c7");
}

TEST(PddPie, NotDrawnWithoutShares) {
    Risultati r;
    EXPECT_FALSE(pdd_pie(r));
    // A list that is present but empty gives no pie, the same as an unset one.
    r.frequenza_pddvar_percent.emplace();
    EXPECT_FALSE(pdd_pie(r));
}

TEST(YearlyBars, OneStackPerYearWithItsTotalOnTop) {
    const Table t =
        table_of({"anno", "Totali", "Incidenti", "Prevalenti"}, {{2020, 4, 4, 0}, {2022, 7, 2, 5}});
    const auto bars = yearly_bars(t);
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->years, (std::vector<std::string>{"2020", "2022"}));
    EXPECT_EQ(bars->prevalenti, (std::vector<double>{0, 5}));
    EXPECT_EQ(bars->incidenti, (std::vector<double>{4, 2}));
    EXPECT_EQ(bars->stack_tops, (std::vector<double>{4, 7}));
    EXPECT_EQ(bars->totals, (std::vector<std::string>{"4", "7"}));
    EXPECT_GT(bars->axis_top, 7.0);
}

TEST(YearlyBars, NoneWithoutRows) {
    EXPECT_FALSE(yearly_bars(std::nullopt));
    EXPECT_FALSE(yearly_bars(table_of({"anno", "Totali", "Incidenti", "Prevalenti"}, {})));
}

}  // namespace
}  // namespace rwd
