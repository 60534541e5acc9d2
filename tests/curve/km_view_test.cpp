#include "curve/km_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "table_literal.h"

namespace rwd {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Texts = std::vector<std::string>;

// Two events and a censoring at month 2 (S = 1/2), a censoring at 3, the last event at 4, and a
// patient without dates.
Table ties() {
    return table_of({"durata_mesi", "xKM"},
                    {{1.0, 1}, {2.0, 1}, {2.0, 1}, {2.0, 0}, {3.0, 0}, {4.0, 1}, {Cell(), Cell()}});
}

TEST(KmView, SummaryLines) {
    const KaplanMeier km = kaplan_meier(ties());
    EXPECT_EQ(km_title(30), "Kaplan–Meier (gap=30)");
    EXPECT_EQ(km_counts_line(km),
              "Pazienti: 6 · Eventi: 4 · Censurati: 2 · Esclusi (senza date): 1");
    const std::optional<double> none;
    const struct {
        KmMedian median;
        const char* line;
    } cases[] = {
        {km.median, "Mediana TTD: 2.0 mesi (IC 95%: 1.0–n.r.)"},
        {{180 / 30.44, 0.26, 12.96}, "Mediana TTD: 5.9 mesi (IC 95%: 0.3–13.0)"},
        {{none, none, none}, "Mediana TTD: n.r. mesi (IC 95%: n.r.–n.r.)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(km_median_line(c.median), c.line);
}

TEST(KmView, AllDiscontinuedIsSaidOnlyWhenNobodyIsCensored) {
    EXPECT_EQ(km_none_censored_note(kaplan_meier(ties())), std::nullopt);
    EXPECT_EQ(km_none_censored_note(kaplan_meier(table_of({"durata_mesi", "xKM"}, {}))),
              std::nullopt)
        << "no patients";
    const auto note = km_none_censored_note(
        kaplan_meier(table_of({"durata_mesi", "xKM"}, {{1.0, 1}, {3.0, 1}, {Cell(), Cell()}})));
    ASSERT_TRUE(note);
    EXPECT_EQ(*note,
              "Nessun paziente censurato: la data di chiusura cade dopo l'ultima dispensazione "
              "più il gap di ogni paziente, quindi tutti risultano interrotti.");
}

TEST(KmView, SweepRowsShowMonthsAndPercentages) {
    const std::optional<double> none;
    const std::vector<SweepRow> rows = {
        {60, 120, 45, {12.34, 10.05, none}, 0.8333, 0.5, 0.0},
        {0, 0, 0, {none, none, none}, none, none, none},
    };
    const auto texts = sweep_rows_text(rows);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_THAT(texts[0],
                ElementsAre("60", "120", "45", "12.3", "10.1–n.r.", "83.3%", "50.0%", "0.0%"));
    EXPECT_THAT(texts[1], ElementsAre("0", "0", "0", "n.r.", "n.r.–n.r.", "n.d.", "n.d.", "n.d."));
}

TEST(KmView, ChartStepsBandMarksAndAtRiskRow) {
    const KaplanMeier km = kaplan_meier(ties());
    const KmChart chart = km_chart(km);
    EXPECT_THAT(chart.step_x, ElementsAre(0, 1, 2, 3, 4));
    EXPECT_THAT(chart.step_y, ElementsAre(1, DoubleNear(5.0 / 6, 1e-15), 0.5, 0.5, 0));
    // Limits from month 1 to 3; the band holds the last ones until the curve drops to 0 at 4.
    EXPECT_THAT(chart.band_x, ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(chart.band_lower[1], km.curve[1].value.lower);
    EXPECT_EQ(chart.band_lower[3], km.curve[2].value.lower);
    EXPECT_EQ(chart.band_upper[3], km.curve[2].value.upper);
    EXPECT_THAT(chart.censor_x, ElementsAre(2, 3));
    EXPECT_THAT(chart.censor_y, ElementsAre(0.5, 0.5));
    EXPECT_EQ(chart.median, 2.0);
    EXPECT_THAT(chart.ticks, ElementsAre(0, 3, 6, 12, 24, 36, 48, 60, 72));
    EXPECT_THAT(chart.tick_labels, ElementsAre("0", "3", "6", "12", "24", "36", "48", "60", "72"));
    EXPECT_THAT(chart.at_risk_labels, ElementsAre("6", "2", "0", "0", "0", "0", "0", "0", "0"));
    // Up to the first mark past the last time.
    EXPECT_DOUBLE_EQ(chart.x_range.first, -0.12);
    EXPECT_DOUBLE_EQ(chart.x_range.second, 6.12);
}

TEST(KmView, ChartRangeReachesPastTheLastMark) {
    const KmChart far = km_chart(kaplan_meier(table_of({"durata_mesi", "xKM"}, {{100.0, 0}})));
    EXPECT_DOUBLE_EQ(far.x_range.second, 102);
    const KmChart empty = km_chart(kaplan_meier(table_of({"durata_mesi", "xKM"}, {})));
    EXPECT_THAT(empty.step_x, ElementsAre(0));
    EXPECT_THAT(empty.band_x, IsEmpty());
    EXPECT_EQ(empty.median, std::nullopt);
    EXPECT_DOUBLE_EQ(empty.x_range.second, 3.06);
}

}  // namespace
}  // namespace rwd
