/*
 * Follows the time-to-discontinuation calculation from span table to output. compute_ttd extends
 * each patient's last date by the cycle length, derives durations and a flag against the closing
 * date less the gap, and summarises them per month mark; write_xkm then exports the per-patient
 * table, and the view functions turn the marks into table texts and chart data. Most tests feed
 * hand-made span tables, while the marks and view tests set durata_mesi, fup and xKM directly, so
 * each stage is checked without the one before it.
 */
#include "curve/ttd.h"
#include "curve/ttd_view.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/data/error.h"
#include "common/data/workbook_reader.h"
#include "table_literal.h"
#include "xlsx_package.h"
#include "xlsx_styles.h"

namespace rwd {
namespace {

using Rows = std::vector<std::vector<std::string>>;
const Cell kNone;

// As describe, with reals to 15 significant digits: what survives a workbook, whose
// writer keeps 16.
Rows describe_as_written(const Table& table) {
    Rows out = describe(table);
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        for (std::size_t c = 0; c < table.column_count(); ++c) {
            const Cell cell = table.cell(r, c);
            // Only reals are rewritten, since the other kinds must match exactly. Row r of the
            // table is row r + 1 of the described rows, because row 0 holds the headings.
            if (cell.kind() == Kind::Real)
                out[r + 1][c] = fmt::format("r:{:.15g}", cell.real());
        }
    }
    return out;
}

DateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return *DateTime::from_parts(y, m, d, hh, mm, ss);
}

// Has the column layout that span_table produces, so compute_ttd can be tested on chosen dates
// without going through dispensing rows. The diff_days value is typed in by the caller and not
// checked against the dates.
Table spans(const std::vector<std::vector<Cell>>& rows) {
    return table_of({"code", "dminT", "dmaxT", "diff_days"}, rows);
}

// One patient's row of the per-patient table as described cells from dmaxTc on.
std::vector<std::string> computed(const TtdRun& run, std::size_t r) {
    std::vector<std::string> out;
    // The order of these names fixes the indexes used by the tests: 0 is dmaxTc, 1 durata_mesi, 2
    // fup and 3 xKM.
    for (const char* name : {"dmaxTc", "durata_mesi", "fup", "xKM"})
        out.push_back(describe(run.df_calc.cell(r, run.df_calc.index_of(name))));
    return out;
}

TEST(Ttd, CopiesTheSpanTableAndAppendsFourColumns) {
    const Table agg = spans({{"A", at(2025, 1, 1), at(2025, 3, 1), 59}});
    const TtdRun run = compute_ttd(agg, {10, at(2026, 1, 1), 28});
    // The closing date 2026-01-01 less the gap of 10 days.
    EXPECT_EQ(run.puntoxKM, at(2025, 12, 22));
    // March 1 plus 28 days is March 29, which is 87 days after the first date; the closing date is
    // 365 days after it. Both become months by dividing by 30.44. The flag is 1 because March 29
    // does not lie after the xKM point.
    EXPECT_EQ(describe(run.df_calc),
              (Rows{{"code", "dminT", "dmaxT", "diff_days", "dmaxTc", "durata_mesi", "fup", "xKM"},
                    {"t:A", "d:2025-01-01 00:00:00", "d:2025-03-01 00:00:00", "i:59",
                     "d:2025-03-29 00:00:00", "r:" + cell_text(Cell(87 / 30.44)),
                     "r:" + cell_text(Cell(365 / 30.44)), "i:1"}}));
    // The input must keep its four columns: the new ones go onto a copy.
    EXPECT_EQ(agg.column_count(), 4u);
}

TEST(Ttd, ExtendedEndAgainstTheXkmPointOnExactInstants) {
    // Gap 10 and closing date 2026-01-01 put the xKM point on 2025-12-22 00:00.
    const Table agg = spans({
        {"on", at(2025, 1, 1), at(2025, 11, 24), 327},              // + 28 days: on the point
        {"after", at(2025, 1, 1), at(2025, 11, 24, 0, 0, 1), 327},  // one second later
    });
    // November 24 plus 28 days is exactly December 22 at midnight. The comparison includes the
    // point itself, so "on" gets 1, while a single second more gives 0.
    const TtdRun whole = compute_ttd(agg, {10, at(2026, 1, 1), 28});
    EXPECT_EQ(computed(whole, 0)[3], "i:1");
    EXPECT_EQ(computed(whole, 1)[3], "i:0");

    // Half a day more is kept as time of day: it counts for xKM, not for durata_mesi.
    const TtdRun half = compute_ttd(agg, {10, at(2026, 1, 1), 28.5});
    EXPECT_EQ(computed(half, 0)[0], "d:2025-12-22 12:00:00");
    EXPECT_EQ(computed(half, 0)[3], "i:0");
    // January 1 to December 22 at noon is 355.5 days, of which durata_mesi uses the 355 whole
    // ones, the same as without the extra half day.
    EXPECT_EQ(computed(half, 0)[1], computed(whole, 0)[1]);
}

TEST(Ttd, GapAndCycleOfZero) {
    const Table agg = spans({{"A", at(2025, 1, 1), at(2025, 6, 1), 151}});
    // With both at zero, the extended end is the last dispensing and the xKM point is the closing
    // date. They coincide here, so the flag is 1.
    const TtdRun run = compute_ttd(agg, {0, at(2025, 6, 1), 0});
    EXPECT_EQ(run.puntoxKM, at(2025, 6, 1));
    EXPECT_EQ(computed(run, 0)[0], "d:2025-06-01 00:00:00");
    EXPECT_EQ(computed(run, 0)[3], "i:1");
}

TEST(Ttd, FollowUpDaysDecideWhichMarksAPatientEnters) {
    const Table agg = spans({
        {"365", at(2025, 1, 1), at(2025, 1, 1), 0},      // 365 days to the closing date
        {"366", at(2024, 12, 31), at(2024, 12, 31), 0},  // 366 days
        {"late", at(2026, 2, 1), at(2026, 3, 1), 28},    // starts after the closing date
        {"undated", kNone, kNone, kNone},
    });
    // The 12-month mark separates the first two patients: 365 / 30.44 is 11.99 months and falls
    // short, 366 / 30.44 is 12.02 and enters.
    const TtdRun run = compute_ttd(agg, {0, at(2026, 1, 1), 28});
    EXPECT_LT(run.df_calc.column("fup").real(2), 0);
    // A patient without dates keeps a row with four empty results, and the totals below do not
    // count it at any mark.
    EXPECT_EQ(computed(run, 3), (std::vector<std::string>{"-", "-", "-", "-"}));
    EXPECT_EQ(run.df_calc.row_count(), 4u);

    const Column& totale = run.results_df.column("Totale");
    EXPECT_EQ(describe(totale),
              (std::vector<std::string>{"i:2", "i:2", "i:1", "i:0", "i:0", "i:0", "i:0", "i:0"}));
}

TEST(TtdMarks, CountsClosedAndOpenPerMark) {
    // fup, durata_mesi and xKM set by hand around the 6-month mark.
    const Table df_calc =
        table_of({"durata_mesi", "fup", "xKM"}, {
                                                    {2.0, 7.0, 1},  // closed at 3 and 6
                                                    {5.0, 7.0, 0},  // short but still running: open
                                                    {6.0, 7.0, 1},  // exactly 6 months: open at 6
                                                    {1.0, 3.0, 1},  // enters only 3
                                                    {1.0, 2.99, 1},  // enters nothing
                                                });
    // A patient enters a mark when fup reaches it, and counts as closed there when durata_mesi is
    // below the mark and xKM is 1. At 3 months four enter and the durations 2.0 and 1.0 are
    // closed; at 6 months three enter and only 2.0 is. A mark nobody enters reports 0% closed and
    // 100% open, with no division by its zero total.
    EXPECT_EQ(describe(ttd_marks(df_calc)),
              (Rows{{"Mese", "Totale", "Chiusi", "Pct_Chiusi", "Pct_Aperti"},
                    {"i:3", "i:4", "i:2", "r:50.0", "r:50.0"},
                    {"i:6", "i:3", "i:1", "r:" + cell_text(Cell(1.0 / 3 * 100)),
                     "r:" + cell_text(Cell(100 - 1.0 / 3 * 100))},
                    {"i:12", "i:0", "i:0", "r:0.0", "r:100.0"},
                    {"i:24", "i:0", "i:0", "r:0.0", "r:100.0"},
                    {"i:36", "i:0", "i:0", "r:0.0", "r:100.0"},
                    {"i:48", "i:0", "i:0", "r:0.0", "r:100.0"},
                    {"i:60", "i:0", "i:0", "r:0.0", "r:100.0"},
                    {"i:72", "i:0", "i:0", "r:0.0", "r:100.0"}}));
}

TEST(Ttd, EmptySpanTableGivesHeadersAndEmptyMarks) {
    const TtdRun run = compute_ttd(spans({}), {0, at(2025, 1, 1), 28});
    EXPECT_EQ(run.df_calc.row_count(), 0u);
    // The four span columns plus the four computed ones, present even without rows.
    EXPECT_EQ(run.df_calc.column_count(), 8u);
    EXPECT_EQ(run.results_df.row_count(), MONTH_THRESHOLDS.size());
    EXPECT_EQ(run.results_df.column("Pct_Aperti").real(0), 100.0);
}

TEST(Ttd, DatesPushedOutOfTheCalendarFail) {
    // Each call overflows in one direction only. In the first, 28 days after December 30, 9999
    // runs past the last year; in the second the cycle is 0, and going back 5,000,000 days, over
    // 13,000 years, falls before the first.
    const Table agg = spans({{"A", at(9999, 12, 1), at(9999, 12, 30), 29}});
    EXPECT_THROW(compute_ttd(agg, {0, at(9999, 12, 31), 28}), Error);
    EXPECT_THROW(compute_ttd(agg, {5'000'000, at(9999, 12, 31), 0}), Error);
}

TEST(Ttd, AClosingDateOnADayBeforeEveryFirstDispensingIsRefused) {
    const Table agg = spans({
        {"A", at(2025, 1, 1, 10), at(2025, 3, 1), 58},
        {"B", at(2025, 6, 1), at(2025, 9, 1), 92},
        {"undated", kNone, kNone, kNone},
    });
    const Table undated = spans({{"undated", kNone, kNone, kNone}});
    // Stands for "no refusal", so that accepted and refused dates fit in one table of cases.
    const std::string none;
    const struct {
        // A reference, so the tables above must outlive the cases.
        const Table& spans;
        DateTime close;
        std::string refusal;
    } cases[] = {
        {agg, at(1900, 3, 1),
         "La data di chiusura 01-03-1900 precede la prima dispensazione del file (01-01-2025): "
         "nessun paziente avrebbe un periodo di osservazione."},
        {agg, at(2024, 12, 31),
         "La data di chiusura 31-12-2024 precede la prima dispensazione del file (01-01-2025): "
         "nessun paziente avrebbe un periodo di osservazione."},
        // The day of the first dispensing counts, its time of day does not.
        {agg, at(2025, 1, 1), none},
        // Before only some first dispensings: those patients get a negative follow-up.
        {agg, at(2025, 3, 1), none},
        {undated, at(1900, 3, 1), none},
    };
    for (const auto& c : cases) {
        const std::string close = c.close.to_string();
        EXPECT_EQ(ttd_closing_date_refusal(c.spans, c.close).value_or(none), c.refusal) << close;
        // Checks that compute_ttd agrees with ttd_closing_date_refusal in both directions.
        // Returning normally is right only when no refusal is expected, and a thrown Error must
        // carry exactly the refusal text. An accepted date also keeps every row, the undated
        // patients included.
        try {
            const TtdRun run = compute_ttd(c.spans, {0, c.close, 28});
            EXPECT_EQ(c.refusal, none) << close;
            EXPECT_EQ(run.df_calc.row_count(), c.spans.row_count()) << close;
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.refusal) << close;
        }
    }
}

TEST(XkmExport, ReadsBackWithYellowBoldOnlyOnDurationAndFlag) {
    const Table agg = spans({
        {"A", at(2025, 1, 1), at(2025, 3, 1), 59},
        {"B", at(2025, 2, 1), at(2025, 2, 1), 0},
    });
    // The cycle of 28.5 days puts a time of day into dmaxTc, so the round trip covers more than
    // midnight dates.
    const TtdRun run = compute_ttd(agg, {0, at(2026, 1, 1), 28.5});
    const test::TempDir dir;
    const auto file = dir.file("xkm.xlsx");
    write_xkm(file.string(), run.df_calc);

    EXPECT_EQ(describe_as_written(read_workbook(file.string())), describe_as_written(run.df_calc));
    EXPECT_THAT(test::part_of(file, "xl/workbook.xml"), ::testing::HasSubstr("name=\"xKaplanM\""));
    for (const auto& [ref, format] : test::formats_by_cell(file)) {
        // F is durata_mesi and H is xKM, headings included. Looking at the first letter is enough
        // because the table's eight columns end at H.
        const bool marked = ref[0] == 'F' || ref[0] == 'H';
        EXPECT_EQ(format.fill_rgb, marked ? "FFFFFF00" : "") << ref;
        EXPECT_EQ(format.bold, marked) << ref;
    }
    // H3 is the flag of the second patient; its presence shows that the loop above reached the
    // last data row.
    EXPECT_EQ(test::formats_by_cell(file).count("H3"), 1u);
}

TEST(XkmExport, HeaderOnlyTableStylesTheTwoHeadings) {
    const TtdRun run = compute_ttd(spans({}), {0, at(2025, 1, 1), 28});
    const test::TempDir dir;
    const auto file = dir.file("empty.xlsx");
    write_xkm(file.string(), run.df_calc);
    const auto formats = test::formats_by_cell(file);
    // One format for each of the eight headings and nothing below them.
    EXPECT_EQ(formats.size(), 8u);
    for (const auto& [ref, format] : formats)
        EXPECT_EQ(format.bold, ref == "F1" || ref == "H1") << ref;
}

TEST(TtdView, TableTextsAndChartOfTheMarksWithPatients) {
    const Table df_calc = table_of({"durata_mesi", "fup", "xKM"}, {
                                                                      {2.0, 7.0, 1},
                                                                      {5.0, 7.0, 0},
                                                                      {6.0, 7.0, 1},
                                                                  });
    const Table marks = ttd_marks(df_calc);
    // All three patients have 7 months of follow-up, so they enter the marks 3 and 6 only. The
    // table still lists all eight marks, with two decimals; the chart drops the marks without
    // patients and labels with one decimal.
    const auto rows = ttd_table_rows(marks);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[1], (std::array<std::string, 5>{"6", "3", "1", "33.33%", "66.67%"}));
    EXPECT_EQ(rows[2], (std::array<std::string, 5>{"12", "0", "0", "0.00%", "100.00%"}));

    const TtdChart chart = ttd_chart(marks);
    EXPECT_EQ(chart.months, (std::vector<double>{3, 6}));
    EXPECT_EQ(chart.closed_labels, (std::vector<std::string>{"33.3% (n=1)", "33.3% (n=1)"}));
    EXPECT_EQ(chart.open_labels, (std::vector<std::string>{"66.7% (n=2)", "66.7% (n=2)"}));
    // Each axis is widened by 5% of its span: months 3 to 6 give 0.15. The percentage axis spans
    // the closed and open values together, from 33.3 to 66.7.
    EXPECT_DOUBLE_EQ(chart.month_range.first, 3 - 0.15);
    EXPECT_DOUBLE_EQ(chart.pct_range.second, 200.0 / 3 + (100.0 / 3) * 0.05);
    EXPECT_TRUE(ttd_chart(ttd_marks(table_of({"durata_mesi", "fup", "xKM"}, {}))).months.empty());
    EXPECT_EQ(ttd_heading(7), "Analisi percentuale a Tempo (gap=7)");
}

}  // namespace
}  // namespace rwd
