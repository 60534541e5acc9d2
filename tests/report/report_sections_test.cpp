/*
 * Builds report sections directly from small hand-made results, without a PDF, and inspects their
 * blocks: paragraphs, tables and figures. Most cases use a threshold of 5 and check two things
 * together, that a small count is hidden and that nothing else in the section lets a reader work
 * it out again. The closing tests cover the chart helpers that thin long series and choose axis
 * ticks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curve/kaplan_meier.h"
#include "curve/ttd_columns.h"
#include "report/report_sections.h"
#include "table_literal.h"

namespace rwd {
namespace {

using ::testing::HasSubstr;

// Returns the blocks of one type in section order, as pointers into the section. The section must
// therefore outlive the result, which is why the tests hold it in a local variable.
template <typename T>
std::vector<const T*> blocks_of(const ReportSection& section) {
    std::vector<const T*> found;
    for (const ReportBlock& block : section.blocks) {
        if (const T* b = std::get_if<T>(&block))
            found.push_back(b);
    }
    return found;
}

Cell whole(std::int64_t value) {
    return Cell(value);
}

TtdInputs inputs() {
    return {30, *DateTime::from_parts(2025, 1, 1), 28};
}

// A row has three linked counts: total, closed and the still open rest. With 50 and 48 the closed
// count is large, but the rest would be 2, so it is replaced by a dash. The percentages go as
// well, because 6% of 50 leads straight back to 3. Zero is not small: 5 and 0 are shown in full.
TEST(TtdSection, HidesAMarksClosedCountAndPercentagesWhenOneOfItsCountsIsSmall) {
    namespace col = ttd_columns;
    const struct {
        std::int64_t totale, chiusi;
        std::vector<std::string> shown;  // Totale, Chiusi, % chiusi, % aperti
    } cases[] = {
        {50, 20, {"50", "20", "40.00%", "60.00%"}},
        {50, 3, {"50", "<5", "—", "—"}},
        {50, 48, {"50", "—", "—", "—"}},  // 2 still open would be 50 - 48
        {3, 0, {"<5", "0", "—", "—"}},
        {3, 3, {"<5", "<5", "—", "—"}},
        {5, 0, {"5", "0", "0.00%", "100.00%"}},
    };
    for (const auto& c : cases) {
        const double closed = 100.0 * static_cast<double>(c.chiusi) / static_cast<double>(c.totale);
        const Table marks = table_of(
            {col::Mese, col::Totale, col::Chiusi, col::Pct_Chiusi, col::Pct_Aperti},
            {{whole(3), whole(c.totale), whole(c.chiusi), Cell(closed), Cell(100 - closed)}});
        const ReportSection section = ttd_section(marks, inputs(), SmallCells(5));
        const auto tables = blocks_of<ReportTable>(section);
        ASSERT_EQ(tables.size(), 1u);
        const auto& row = tables[0]->rows.at(0);
        // The first cell is the month, so the comparison starts at the second.
        EXPECT_EQ(std::vector<std::string>(row.begin() + 1, row.end()), c.shown)
            << c.totale << " / " << c.chiusi;
        // A dash in the percentage column is the sign that something in the row was hidden; the
        // flags of table and figure and the chart's labels must all agree with it.
        const bool hidden = c.shown[2] == "—";
        EXPECT_EQ(tables[0]->hides, hidden);
        // The chart leaves out what the table hides, labels with their n= included.
        const auto figures = blocks_of<ReportFigure>(section);
        ASSERT_EQ(figures.size(), 1u);
        EXPECT_EQ(figures[0]->chart.texts.empty(), hidden);
        EXPECT_EQ(figures[0]->hides, hidden);
    }
}

// Ten patients whose treatment ends at months 1, 2, ..., 10: 11 - t are at risk at month t.
Table ten_events() {
    std::vector<std::vector<Cell>> rows;
    // Each row has its duration and a 1 marking the end as an event, so no patient is censored and
    // survival after month t is (10 - t) / 10.
    for (long long t = 1; t <= 10; ++t)
        rows.push_back({Cell(static_cast<double>(t)), whole(1)});
    return table_of({"durata_mesi", "xKM"}, rows);
}

// At month 6 five patients are at risk, at month 7 only four, so the curve stops at 7.0. The
// median, 5.0, is where survival falls to 5 of 10, before the stop, and is still printed.
TEST(KmSection, StopsTheCurveWhereFewerThanKAreAtRiskAndSaysWhere) {
    const KaplanMeier km = kaplan_meier(ten_events());
    const ReportSection section = km_section(km, {}, 30, SmallCells(5));
    const auto paragraphs = blocks_of<ReportParagraph>(section);
    std::string text;
    for (const auto* p : paragraphs)
        text += p->text + "\n";
    EXPECT_THAT(text, HasSubstr("si fermano a 7.0 mesi"));
    EXPECT_THAT(text, HasSubstr("Mediana TTD: 5.0 mesi"));

    const auto figures = blocks_of<ReportFigure>(section);
    ASSERT_EQ(figures.size(), 1u);
    const ReportChart& chart = figures[0]->chart;
    for (const ReportSeries& series : chart.series) {
        if (!series.x.empty()) {
            // Applies to all series with points, so none of them may run on past the stop.
            EXPECT_LE(*std::max_element(series.x.begin(), series.x.end()), 7.0) << series.name;
        }
    }
    // Marks 0, 3, 6, 12, ...: 10, 8, 5 and then nobody at risk.
    EXPECT_EQ(std::vector<std::string>(chart.under_axis.begin(), chart.under_axis.begin() + 4),
              (std::vector<std::string>{"10", "8", "5", "0"}));

    const auto tables = blocks_of<ReportTable>(section);
    ASSERT_GE(tables.size(), 1u);
    // Six of the ten events have happened by month 6, which leaves 4 of 10. The estimate is shown
    // because the number at risk, 5, is not below the threshold.
    EXPECT_EQ(tables[0]->rows.at(2).at(3), "40.0%");  // S(6), 5 at risk
    EXPECT_EQ(tables[0]->rows.at(3).at(3), "—");      // S(12), past the stop
}

// The same data without a threshold: no paragraph is marked as hiding anything or mentions a stop,
// and the curve runs to the last event at month 10.
TEST(KmSection, ThresholdZeroDrawsTheWholeCurve) {
    const KaplanMeier km = kaplan_meier(ten_events());
    const ReportSection section = km_section(km, {}, 30, SmallCells(0));
    for (const auto* p : blocks_of<ReportParagraph>(section)) {
        EXPECT_FALSE(p->hides) << p->text;
        EXPECT_THAT(p->text, ::testing::Not(HasSubstr("si fermano")));
    }
    const ReportChart& chart = blocks_of<ReportFigure>(section).at(0)->chart;
    EXPECT_EQ(chart.series.at(1).x.back(), 10.0);
}

// The rows have 100 patients with 60 events, 100 with 97, and 4 with 4. In the second, 100 - 97
// gives 3 censored, so the events turn into a dash and the median goes too. In the third both
// counts are small themselves and read "<5". The estimates are equal in all rows, so just the
// counts can cause the difference.
TEST(KmSection, SweepRowsWithASmallCountHideTheirFigures) {
    const KaplanMeier km = kaplan_meier(ten_events());
    std::vector<SweepRow> sweep(3);
    sweep[0] = {0, 100, 60, {12.0, 10.0, 14.0}, 0.9, 0.5, 0.2};
    sweep[1] = {30, 100, 97, {12.0, 10.0, 14.0}, 0.9, 0.5, 0.2};  // 3 censored
    sweep[2] = {60, 4, 4, {12.0, 10.0, 14.0}, 0.9, 0.5, 0.2};
    const ReportSection section = km_section(km, sweep, 30, SmallCells(5));
    const ReportTable& table = *blocks_of<ReportTable>(section).back();
    EXPECT_EQ(table.rows[0][1], "100");
    EXPECT_EQ(table.rows[0][3], "12.0");
    EXPECT_EQ(table.rows[1][2], "—");
    EXPECT_EQ(table.rows[1][3], "—");
    EXPECT_EQ(table.rows[2][1], "<5");
    EXPECT_EQ(table.rows[2][2], "<5");
    EXPECT_EQ(table.rows[2][7], "—");
}

// With 30 in total and 3 men, showing the 27 women would give the men away by subtraction, so that
// count becomes a dash. Both group ages are hidden too, since together with the overall average
// they would allow the same kind of calculation, while the total and its average stay.
TEST(CohortSection, ASmallSexHidesItsCountTheNextSmallestAndTheirAges) {
    Risultati r;
    r.Nr_tratt = 30;
    r.Nr_F = 27;
    r.Nr_M = 3;
    r.Age_M = 50.0;
    r.Age_F = 49.0;
    r.Age_M_group = 61.0;
    const ReportSection section = cohort_section(r, 28, SmallCells(5));
    const ReportTable& table = *blocks_of<ReportTable>(section).at(0);
    EXPECT_EQ(table.rows[0], (std::vector<std::string>{"Femmine (F)", "—", "—"}));
    EXPECT_EQ(table.rows[1], (std::vector<std::string>{"Maschi (M)", "<5", "—"}));
    EXPECT_EQ(table.rows[3], (std::vector<std::string>{"Totale (code unici)", "30", "50.00 anni"}));
    EXPECT_TRUE(table.hides);
}

// In 2024 the 2 incident cases are small, and 45 - 43 would reveal them, so the prevalent ones are
// hidden as well. In 2025 the total is itself below 5; the zero is still shown.
TEST(CohortSection, YearsWithAHiddenCountDrawOnlyTheirShownTotal) {
    Risultati r;
    r.df_casi_annuali = table_of({"anno", "Totali", "Incidenti", "Prevalenti"},
                                 {{whole(2023), whole(40), whole(40), whole(0)},
                                  {whole(2024), whole(45), whole(2), whole(43)},
                                  {whole(2025), whole(3), whole(0), whole(3)}});
    const ReportSection section = cohort_section(r, 28, SmallCells(5));
    const ReportTable& table = *blocks_of<ReportTable>(section).back();
    EXPECT_EQ(table.rows[0], (std::vector<std::string>{"2023", "40", "40", "0"}));
    EXPECT_EQ(table.rows[1], (std::vector<std::string>{"2024", "45", "<5", "—"}));
    EXPECT_EQ(table.rows[2], (std::vector<std::string>{"2025", "<5", "0", "<5"}));
    const ReportChart& chart = blocks_of<ReportFigure>(section).at(0)->chart;
    // Stacks only for 2023; 2024 as a plain total; 2025 not at all.
    EXPECT_EQ(chart.series.at(0).x, std::vector<double>{0});
    // The x values are positions of the years, 0 for 2023 and 1 for 2024. Series 0 belongs to the
    // stack and series 2 to the plain totals, so each year is drawn in one way or the other.
    EXPECT_EQ(chart.series.at(2).x, std::vector<double>{1});
    EXPECT_EQ(chart.texts.at(2).text, "<5");
}

// 100000 points over 500 columns make 200 points per column, and at most four of them may remain,
// 2000 in all. The sine makes the values swing within a column, so its extremes seldom lie at its
// edges.
TEST(ReportChart, ThinningKeepsEachColumnsExtremesInAFewPoints) {
    std::vector<double> x, y;
    for (int i = 0; i < 100000; ++i) {
        x.push_back(i);
        y.push_back(std::sin(i * 0.37) * 100 + i * 0.01);
    }
    std::vector<double> tx, ty;
    thin_to_columns(x, y, 0, 100000, 500, tx, ty);
    EXPECT_LE(tx.size(), 4u * 500);
    EXPECT_EQ(tx.front(), 0);
    EXPECT_EQ(tx.back(), 99999);
    // Every column keeps its lowest and highest value.
    for (int column = 0; column < 500; ++column) {
        const auto begin = y.begin() + column * 200, end = begin + 200;
        // The starting bounds lie far outside the data, so a column left without points fails the
        // comparisons below.
        double lo = 1e300, hi = -1e300;
        for (std::size_t i = 0; i < tx.size(); ++i) {
            if (tx[i] >= column * 200 && tx[i] < (column + 1) * 200) {
                lo = std::min(lo, ty[i]);
                hi = std::max(hi, ty[i]);
            }
        }
        // Exact equality is intended: the thinned points must be taken from the data, not averaged
        // or interpolated.
        ASSERT_EQ(lo, *std::min_element(begin, end)) << column;
        ASSERT_EQ(hi, *std::max_element(begin, end)) << column;
    }
}

// A NaN separates two pieces of a curve. It must survive in its place between them, or the pieces
// would be joined by a line; it is tested with isnan because NaN is not equal to itself.
TEST(ReportChart, ThinningKeepsBreaks) {
    const double nan = std::nan("");
    std::vector<double> tx, ty;
    thin_to_columns({0, 1, nan, 2, 3}, {0, 1, nan, 2, 3}, 0, 4, 100, tx, ty);
    EXPECT_EQ(tx.size(), 5u);
    EXPECT_TRUE(std::isnan(tx[2]));
}

// Ticks are multiples of a round step that lie in the range: from -3 to 12 the step is 5, and -5
// and 15 fall outside. The last argument guides the number of ticks without being a strict limit,
// as 6 gives seven labels for 0 to 1.2.
TEST(ReportChart, ValueAxisTicksAreRoundAndInsideTheRange) {
    const struct {
        double lo, hi;
        std::vector<std::string> labels;
    } cases[] = {
        {0, 1.2, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0", "1.2"}},
        {0, 1000, {"0", "200", "400", "600", "800", "1000"}},
        {-3, 12, {"0", "5", "10"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value_axis("", c.lo, c.hi, c.lo < 0 ? 3 : 6).labels, c.labels) << c.hi;
}

}  // namespace
}  // namespace rwd
