/*
 * Checks the computation of adherence measures from dispensing rows (code, drug_id, dos, mg, pdd)
 * and the parameter table made from its result. Small builders turn day numbers and days of supply
 * into input tables, and figures_of() reads the result table back into plain structs that can be
 * compared with figures worked by hand. Other tests cover the closing day, the reasons for
 * excluding rows, the exact error texts and the column check. Ordering rules between the figures
 * are then checked over a larger generated table, where no expected values are written down. The
 * last tests pass the result on to the adherence summary and to the parameter table.
 */
#include "adherence/adherence_measures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "adherence/adherence_summary.h"
#include "adherence/measures_workbook.h"
#include "common/data/error.h"
#include "common/data/synthetic_dispensings.h"
#include "common/data/table_ops.h"
#include "table_literal.h"

namespace rwd {
namespace {

using Rows = std::vector<std::vector<std::string>>;
// A default-constructed cell is a missing value; the exclusion tests count it as one.
const Cell kNone;
// The rows built by fill() and the literal rows below are positional, so they must keep this
// order.
const std::vector<Cell> kColumns = {"code", "drug_id", "dos", "mg", "pdd"};

// Day n counted from 2024-01-01, at `hour` o'clock.
DateTime day(int n, int hour = 0) {
    // Dividing by 24.0 keeps the fraction: hour 23 adds 0.958 of a day, where integer division
    // would add 0 and the tests on the time of day would check nothing.
    return *DateTime::from_parts(2024, 1, 1)->plus_days(n + hour / 24.0);
}

Cell dos(int n, int hour = 0) {
    return Cell(day(n, hour));
}

// One dispensing of `days` days' supply: mg = days × pdd with pdd 2.
std::vector<Cell> fill(Cell code, Cell drug, int n, double days) {
    // With pdd fixed at 2, half days stay exact in binary: 7.5 days is 15 mg, and 15 / 2 gives 7.5
    // again. The exact comparisons in HandWorkedGroups rely on this.
    return {std::move(code), std::move(drug), dos(n), days * 2.0, 2.0};
}

// Without a close_day the option stays unset, which makes the computation take the latest dos as
// its close. The day is counted like the fills, so close_day 119 with a first fill on day 0 gives
// a window of 120 days, both ends included.
MeasureOptions options(long long gap, std::optional<int> close_day, bool by_drug = false) {
    MeasureOptions o;
    o.gap = gap;
    if (close_day)
        o.close = day(*close_day);
    o.by_drug = by_drug;
    return o;
}

// One result row in comparable form. The expected literals and the push_back in figures_of() fill
// it by position, so a field that is moved or inserted here must be moved in both; two swapped
// doubles would still compile.
struct Figures {
    std::string key;  // code, and drug_id by drug, described
    int first_day;
    std::int64_t n_disp, n_episodes, window_days;
    double pwp, supply_days, covered_days, MPR_raw, MPR, PDC, PDCc;
};

// Takes the measures by column name, but the key by position: column 0 is the code and column 1
// the drug. by_drug must therefore match the option the table was computed with, since without it
// column 1 holds first_dos.
std::vector<Figures> figures_of(const Table& rows, bool by_drug) {
    std::vector<Figures> out;
    // Requires a real cell even for whole numbers, so a pwp of 110 stored as an integer is a
    // failure. The -1.0 returned then lets the reading go on and equals no expected figure, as
    // none is negative.
    const auto real = [&](std::size_t r, std::string_view name) {
        const Cell cell = rows.cell(r, rows.index_of(name));
        EXPECT_EQ(cell.kind(), Kind::Real) << name;
        return cell.kind() == Kind::Real ? cell.real() : -1.0;
    };
    const auto integer = [&](std::size_t r, std::string_view name) {
        return rows.cell(r, rows.index_of(name)).integer();
    };
    for (std::size_t r = 0; r < rows.row_count(); ++r) {
        // describe() puts the kind before the value, so the number 7 (i:7) and the text 7 (t:7)
        // give different keys and a wrong merge of the two groups would show.
        std::string key = describe(rows.cell(r, 0));
        if (by_drug)
            key += "/" + describe(rows.cell(r, 1));
        // Turns the date back into the day number the cases are written in: 2024-01-11 becomes 10.
        const DateTime first = rows.cell(r, rows.index_of("first_dos")).datetime();
        out.push_back({key, static_cast<int>(floor_days_between(day(0), first)),
                       integer(r, "n_disp"), integer(r, "n_episodes"), integer(r, "window_days"),
                       real(r, "pwp"), real(r, "supply_days"), real(r, "covered_days"),
                       real(r, "MPR_raw"), real(r, "MPR"), real(r, "PDC"), real(r, "PDCc")});
    }
    return out;
}

// The expected rows stand in the order of the result table, because they are compared index by
// index; a case thus fixes the sorting of the groups too.
struct Case {
    std::string name;
    std::vector<std::vector<Cell>> rows;
    MeasureOptions options;
    std::vector<Figures> expected;
};

// Worked by hand. The check case: fills on days 0, 20 and 80 of 30 days, close on
// day 119, so the window is 120 days. With carry-over the second fill covers days
// 30-60 and the third 80-110: 90 covered days, PDC 0.75 (without carry-over the
// overlap would leave 80 days, 0.667); one episode from day 0 to 110, so pwp 110 and
// PDCc 90/110 = 0.818. The third fill comes 20 days after the supplies end: a gap of
// 19 splits there (episodes 0-60 and 80-110, pwp 90, PDCc 1), a gap of 20 does not.
// Built on first use: the calendar's own tables are not ready during static initialisation.
const std::vector<Case>& hand_worked() {
    // The check case must stay first: TheCheckCasesPDCcReadsAs0818 takes it by index 0.
    static const std::vector<Case> cases = {
        {"check case",
         {fill("A", 1, 0, 30), fill("A", 1, 20, 30), fill("A", 1, 80, 30)},
         options(90, 119),
         {{"t:A", 0, 3, 1, 120, 110, 90, 90, 0.75, 0.75, 0.75, 90.0 / 110.0}}},
        {"gap 19 splits",
         {fill("A", 1, 0, 30), fill("A", 1, 20, 30), fill("A", 1, 80, 30)},
         options(19, 119),
         {{"t:A", 0, 3, 2, 120, 90, 90, 90, 0.75, 0.75, 0.75, 1.0}}},
        {"gap 20 stays",
         {fill("A", 1, 0, 30), fill("A", 1, 20, 30), fill("A", 1, 80, 30)},
         options(20, 119),
         {{"t:A", 0, 3, 1, 120, 110, 90, 90, 0.75, 0.75, 0.75, 90.0 / 110.0}}},
        {"rows in any order",
         {fill("A", 1, 80, 30), fill("A", 1, 0, 30), fill("A", 1, 20, 30)},
         options(90, 119),
         {{"t:A", 0, 3, 1, 120, 110, 90, 90, 0.75, 0.75, 0.75, 90.0 / 110.0}}},
        // Supplies to day 60, cut at the end of day 39: 50 days supplied within the
        // window of 40, 40 covered.
        {"supply past the close",
         {fill("A", 1, 0, 30), fill("A", 1, 20, 30)},
         options(90, 39),
         {{"t:A", 0, 2, 1, 40, 40, 50, 40, 1.25, 1.0, 1.0, 1.0}}},
        {"fill on the close day",
         {fill("A", 1, 10, 30)},
         options(90, 10),
         {{"t:A", 10, 1, 1, 1, 1, 1, 1, 1.0, 1.0, 1.0, 1.0}}},
        // Two fills on day 0 run one after the other (0-10, 10-20); the fill of day 5
        // starts at 20.
        {"same-day fills stack",
         {fill("A", 1, 0, 10), fill("A", 1, 0, 10), fill("A", 1, 5, 10)},
         options(90, 59),
         {{"t:A", 0, 3, 1, 60, 30, 30, 30, 0.5, 0.5, 0.5, 1.0}}},
        // Per patient the second drug's fill waits for the first's supply.
        {"switch per patient",
         {fill("A", "X", 0, 30), fill("A", "Y", 10, 30)},
         options(90, 99),
         {{"t:A", 0, 2, 1, 100, 60, 60, 60, 0.6, 0.6, 0.6, 1.0}}},
        {"switch by drug",
         {fill("A", "Y", 10, 30), fill("A", "X", 0, 30)},
         options(90, 99, true),
         {{"t:A/t:X", 0, 1, 1, 100, 30, 30, 30, 0.3, 0.3, 0.3, 1.0},
          {"t:A/t:Y", 10, 1, 1, 90, 30, 30, 30, 1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0, 1.0}}},
        // 7.5 days each: the fill of day 5 starts at 7.5 and ends at 15.
        {"half-day supplies",
         {fill("A", 1, 0, 7.5), fill("A", 1, 5, 7.5)},
         options(90, 19),
         {{"t:A", 0, 2, 1, 20, 15, 15, 15, 0.75, 0.75, 0.75, 1.0}}},
        // The fill of day 10 comes 2.5 days after the supply of day 0 ends at 7.5.
        {"half-day gap over 2",
         {fill("A", 1, 0, 7.5), fill("A", 1, 10, 7.5)},
         options(2, 29),
         {{"t:A", 0, 2, 2, 30, 15, 15, 15, 0.5, 0.5, 0.5, 1.0}}},
        {"half-day gap within 3",
         {fill("A", 1, 0, 7.5), fill("A", 1, 10, 7.5)},
         options(3, 29),
         {{"t:A", 0, 2, 1, 30, 17.5, 15, 15, 0.5, 0.5, 0.5, 15.0 / 17.5}}},
        // 23:00 on the close day is still observed, as its day; one day's window.
        {"time of day dropped",
         {{"A", 1, dos(3, 23), 20.0, 2.0}},
         options(90, 3),
         {{"t:A", 3, 1, 1, 1, 1, 1, 1, 1.0, 1.0, 1.0, 1.0}}},
        // Codes by value and in code point order, as the adherence summary lists them.
        {"codes in ascending order",
         {fill("b", 1, 0, 10), fill("B", 1, 0, 10), fill("a", 1, 0, 10)},
         options(90, 9),
         {{"t:B", 0, 1, 1, 10, 10, 10, 10, 1.0, 1.0, 1.0, 1.0},
          {"t:a", 0, 1, 1, 10, 10, 10, 10, 1.0, 1.0, 1.0, 1.0},
          {"t:b", 0, 1, 1, 10, 10, 10, 10, 1.0, 1.0, 1.0, 1.0}}},
        {"numeric codes by value",
         {fill(10, 1, 0, 10), fill(9.0, 1, 0, 10), fill(10.0, 1, 0, 10)},
         options(90, 19),
         {{"r:9.0", 0, 1, 1, 20, 10, 10, 10, 0.5, 0.5, 0.5, 1.0},
          {"i:10", 0, 2, 1, 20, 20, 20, 20, 1.0, 1.0, 1.0, 1.0}}},
        {"codes mixing numbers and texts: numbers first",
         {fill("A", 1, 0, 10), fill(7, 1, 0, 10), fill("7", 1, 0, 10)},
         options(90, 9),
         {{"i:7", 0, 1, 1, 10, 10, 10, 10, 1.0, 1.0, 1.0, 1.0},
          {"t:7", 0, 1, 1, 10, 10, 10, 10, 1.0, 1.0, 1.0, 1.0},
          {"t:A", 0, 1, 1, 10, 10, 10, 10, 1.0, 1.0, 1.0, 1.0}}},
        {"drugs mixing numbers and texts within a code",
         {fill("A", "X", 0, 10), fill("A", 5, 0, 10)},
         options(90, 9, true),
         {{"t:A/i:5", 0, 1, 1, 10, 10, 10, 10, 1.0, 1.0, 1.0, 1.0},
          {"t:A/t:X", 0, 1, 1, 10, 10, 10, 10, 1.0, 1.0, 1.0, 1.0}}},
    };
    return cases;
}

TEST(AdherenceMeasures, HandWorkedGroups) {
    for (const Case& c : hand_worked()) {
        // Puts the name of the case into each failure message of this pass, as the assertions are
        // the same for all cases.
        SCOPED_TRACE(c.name);
        const AdherenceMeasures m =
            compute_adherence_measures(table_of(kColumns, c.rows), c.options);
        const std::vector<Figures> got = figures_of(m.rows, c.options.by_drug);
        // Fatal on purpose of the loop below, which indexes the expected rows by the computed ones
        // and would read past their end if there were more groups than expected. It ends the whole
        // test, so the cases after a wrong row count do not run.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            const Figures& g = got[i];
            const Figures& e = c.expected[i];
            EXPECT_EQ(g.key, e.key);
            EXPECT_EQ(g.first_day, e.first_day);
            EXPECT_EQ(std::tie(g.n_disp, g.n_episodes, g.window_days),
                      std::tie(e.n_disp, e.n_episodes, e.window_days));
            // The three day totals are whole or half days, which doubles hold exactly, so they are
            // compared without tolerance. The ratios after them, such as 90 / 110, allow for the
            // last bits of rounding.
            EXPECT_EQ(g.pwp, e.pwp);
            EXPECT_EQ(g.supply_days, e.supply_days);
            EXPECT_EQ(g.covered_days, e.covered_days);
            EXPECT_DOUBLE_EQ(g.MPR_raw, e.MPR_raw);
            EXPECT_DOUBLE_EQ(g.MPR, e.MPR);
            EXPECT_DOUBLE_EQ(g.PDC, e.PDC);
            EXPECT_DOUBLE_EQ(g.PDCc, e.PDCc);
        }
    }
}

TEST(AdherenceMeasures, TheCheckCasesPDCcReadsAs0818) {
    const AdherenceMeasures m = compute_adherence_measures(
        table_of(kColumns, hand_worked()[0].rows), hand_worked()[0].options);
    // 90 / 110 is 0.81818..., within half a thousandth of 0.818. The case table states the same
    // figure as a quotient; here it is held against the rounded number a reader sees.
    EXPECT_NEAR(m.rows.cell(0, m.rows.index_of("PDCc")).real(), 0.818, 0.0005);
}

TEST(AdherenceMeasures, ColumnsKindsAndParameters) {
    // The second fill counts as supply from its own day 20 to the end of day 39, so supply_days is
    // 30 + 20 = 50 although coverage stops at the window's 40 days. MPR_raw is 50 / 40 = 1.25, and
    // MPR is the same ratio capped at 1.
    const AdherenceMeasures m = compute_adherence_measures(
        table_of(kColumns, {fill("A", 7, 0, 30), fill("A", 7, 20, 30)}), options(90, 39, true));
    EXPECT_EQ(describe(m.rows),
              (Rows{{"code", "drug_id", "first_dos", "n_disp", "n_episodes", "window_days", "pwp",
                     "supply_days", "covered_days", "MPR_raw", "MPR", "PDC", "PDCc"},
                    {"t:A", "i:7", "d:2024-01-01 00:00:00", "i:2", "i:1", "i:40", "r:40.0",
                     "r:50.0", "r:40.0", "r:1.25", "r:1.0", "r:1.0", "r:1.0"}}));
    // The result carries the parameters it was computed with, because measures_parameters() takes
    // them from there and not from the options.
    EXPECT_EQ(m.close, day(39));
    EXPECT_EQ(m.gap, 90);
    EXPECT_TRUE(m.by_drug);
}

TEST(AdherenceMeasures, TheCloseDefaultsToTheLatestDosOfAnyRow) {
    // The latest dos sits in a row without code; its time of day is dropped.
    const Table df = table_of(
        kColumns,
        {fill("A", 1, 0, 30), {kNone, 1, dos(59, 15), 10.0, 1.0}, {"B", 1, kNone, 10.0, 1.0}});
    const AdherenceMeasures m = compute_adherence_measures(df, options(90, std::nullopt));
    // The row without code is excluded from the measures and still sets the close: day 59 at 15:00
    // becomes day 59. The window of A then runs from day 0 to day 59, which is 60 days.
    EXPECT_EQ(m.close, day(59));
    EXPECT_EQ(figures_of(m.rows, false).at(0).window_days, 60);
    EXPECT_EQ(m.excluded[static_cast<std::size_t>(Exclusion::CodeMissing)], 1u);
}

TEST(AdherenceMeasures, NoValidRowGivesAnEmptyTableAndNoDosNoClose) {
    const Table no_dos = table_of(kColumns, {{"A", 1, kNone, 10.0, 1.0}});
    const AdherenceMeasures m = compute_adherence_measures(no_dos, options(90, std::nullopt));
    // With no dos in the table there is nothing to derive a close from, so it stays empty and no
    // error is raised.
    EXPECT_FALSE(m.close);
    EXPECT_EQ(m.rows.row_count(), 0u);
    // An empty result keeps its full set of columns, so later steps can still look them up by
    // name. There are 12 here and 13 by drug, where drug_id is added.
    EXPECT_EQ(m.rows.column_count(), 12u);
    EXPECT_EQ(excluded_rows(m), 1u);
}

TEST(AdherenceMeasures, AClosingDayBeforeEveryDispensingIsRefused) {
    // Day 4 is 5 January and day 5 is 6 January, as days count from 0 on 1 January. The text is
    // compared in full, so the day-month-year form of the dates is part of the check.
    const std::string refused =
        "La data di chiusura 05-01-2024 precede la prima dispensazione del file (06-01-2024): "
        "nessun paziente avrebbe un periodo di osservazione.";
    const struct {
        std::vector<std::vector<Cell>> rows;
        int close_day;
        std::string refusal;  // empty: computed
        std::size_t after_close;
    } cases[] = {
        {{fill("A", 1, 5, 10), fill("B", 1, 6, 10)}, 4, refused, 0},
        // The time of day of the first dispensing does not count.
        {{{"A", 1, dos(4, 18), 20.0, 2.0}, fill("B", 1, 6, 10)}, 4, "", 1},
        // Any dated row counts, also one left out for another reason.
        {{{kNone, 1, dos(3), 20.0, 2.0}, fill("A", 1, 5, 10)}, 4, "", 1},
    };
    // Both outcomes are checked against the same field: a computed case must have an empty
    // refusal, and a thrown message must equal it. after_close is not compared for a refused case.
    // In the last case no row is left to measure, yet the call succeeds, because the codeless row
    // of day 3 lies before the close.
    for (const auto& c : cases) {
        try {
            const AdherenceMeasures m =
                compute_adherence_measures(table_of(kColumns, c.rows), options(90, c.close_day));
            EXPECT_EQ(c.refusal, "");
            EXPECT_EQ(m.excluded[static_cast<std::size_t>(Exclusion::AfterClose)], c.after_close);
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.refusal);
        }
    }
}

// Each row fails several tests; only the first reason counts.
TEST(AdherenceMeasures, EachExcludedRowCountsOnceUnderItsFirstReason) {
    // With the close on day 10, the rows fail in turn on code, drug, dos, close, mg missing, mg
    // zero, pdd missing and pdd zero; the ninth is valid. The last two show that blank text counts
    // as missing, for mg and for dos.
    const Table df = table_of(kColumns, {
                                            {kNone, kNone, kNone, kNone, kNone},
                                            {"A", kNone, kNone, 0, 0},
                                            {"A", 1, kNone, kNone, kNone},
                                            {"A", 1, dos(50), kNone, 0},
                                            {"A", 1, dos(3), kNone, 0},
                                            {"A", 1, dos(3), 0.0, kNone},
                                            {"A", 1, dos(3), 5, kNone},
                                            {"A", 1, dos(3), 5, 0},
                                            {"A", 1, dos(3), 5, 1},
                                            {"A", 1, dos(3), "  ", 1},
                                            {"A", 1, " ", 5, 1},
                                        });
    // When drugs are not told apart, a missing drug_id is no reason to exclude. The second row
    // then falls through to its next fault, the missing dos, so that count goes from 2 to 3 and
    // the drug count to 0. Either way 10 rows are excluded and one is measured.
    const struct {
        bool by_drug;
        ExclusionCounts counts;
    } cases[] = {
        // code, drug_id, dos, after close, mg missing, mg 0, pdd missing, pdd 0
        {true, {1, 1, 2, 1, 2, 1, 1, 1}},
        {false, {1, 0, 3, 1, 2, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        const AdherenceMeasures m = compute_adherence_measures(df, options(90, 10, c.by_drug));
        EXPECT_EQ(m.excluded, c.counts) << c.by_drug;
        EXPECT_EQ(figures_of(m.rows, c.by_drug).at(0).n_disp, 1);
    }
}

TEST(AdherenceMeasures, TheFirstBadCellFailsInRowOrderThenDosMgPdd) {
    // Row numbers in the messages are those of a sheet whose headings are row 1, so the first data
    // row is 2. The value is quoted as it was read, which is why a boolean appears as True and a
    // date with its time.
    const struct {
        std::vector<std::vector<Cell>> rows;
        std::string message;
    } cases[] = {
        {{{"A", 1, "31/02/2024", 1, 1}}, "Data non valida in 'dos' alla riga 2: 31/02/2024"},
        {{{"A", 1, Cell::boolean(true), 1, 1}}, "Data non valida in 'dos' alla riga 2: True"},
        {{{"A", 1, 0, 1, 1}}, "Data non valida in 'dos' alla riga 2: 0"},
        {{{"A", 1, dos(0), "dieci", 1}}, "Valore non numerico in 'mg' alla riga 2: dieci"},
        {{{"A", 1, dos(0), 1, Cell::boolean(false)}},
         "Valore non numerico in 'pdd' alla riga 2: False"},
        {{{"A", 1, dos(0), 1, dos(1)}},
         "Valore non numerico in 'pdd' alla riga 2: 2024-01-02 00:00:00"},
        {{{"A", 1, dos(0), std::numeric_limits<double>::infinity(), 1}},
         "Valore non numerico in 'mg' alla riga 2: inf"},
        {{{"A", 1, dos(0), -1, 1}}, "Valore negativo in 'mg' alla riga 2: -1"},
        {{{"A", 1, dos(0), 1, -0.5}}, "Valore negativo in 'pdd' alla riga 2: -0.5"},
        // Row order first, and an excluded row is checked too.
        {{{kNone, 1, kNone, "x", 1}, {"A", 1, "no", 1, 1}},
         "Valore non numerico in 'mg' alla riga 2: x"},
        {{{"A", 1, dos(0), 1, 1}, {"A", 1, dos(0), 1, "y"}, {"A", 1, "no", 1, 1}},
         "Valore non numerico in 'pdd' alla riga 3: y"},
        // Within a row: dos, then mg, then pdd.
        {{{"A", 1, "no", -1, "y"}}, "Data non valida in 'dos' alla riga 2: no"},
        {{{"A", 1, dos(0), -1, "y"}}, "Valore negativo in 'mg' alla riga 2: -1"},
    };
    for (const auto& c : cases) {
        try {
            // The close is left unset so that the refusal of an early closing day cannot come in
            // place of the cell error: the latest dos never precedes the first.
            compute_adherence_measures(table_of(kColumns, c.rows), options(90, std::nullopt));
            // Reached when no error was thrown; without it, an accepted bad cell would pass
            // unnoticed.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(AdherenceMeasures, DatesAreReadByTheSuitesCoercion) {
    // Each row supplies 20 / 2 = 10 days, and the dates are days 0, 10 and 20, so the fills join
    // into 30 covered days. Reading 11/1/2024 with the month first would give 1 November, after
    // the close on day 29, and leave 20 covered days.
    const Table df = table_of(kColumns, {{"A", 1, "2024-01-01", 20, 2},
                                         {"A", 1, "11/1/2024 08:30", 20, 2},
                                         {"A", 1, 45312, 20, 2}});  // 2024-01-21
    const AdherenceMeasures m = compute_adherence_measures(df, options(30, 29));
    EXPECT_EQ(figures_of(m.rows, false).at(0).covered_days, 30);
    EXPECT_EQ(figures_of(m.rows, false).at(0).n_episodes, 1);
}

TEST(AdherenceMeasures, MissingColumnsNameTheWholeList) {
    // Names must match exactly: neither Mg nor mg_del stands in for mg. The message lists the full
    // set of required columns, not just the absent ones, and includes drug_id only when measuring
    // by drug.
    const struct {
        std::vector<Cell> names;
        bool by_drug;
        std::string message;
    } cases[] = {
        {{"code", "dos", "Mg", "pdd"},
         false,
         "Colonne mancanti. Servono: ['code', 'dos', 'mg', 'pdd']"},
        {{"code", "dos", "mg_del", "pdd"},
         false,
         "Colonne mancanti. Servono: ['code', 'dos', 'mg', 'pdd']"},
        {{"code", "dos", "mg", "pdd"},
         true,
         "Colonne mancanti. Servono: ['code', 'drug_id', 'dos', 'mg', 'pdd']"},
        {{}, true, "Colonne mancanti. Servono: ['code', 'drug_id', 'dos', 'mg', 'pdd']"},
    };
    for (const auto& c : cases) {
        try {
            // The tables have no rows, so the columns are checked even when there is no data to
            // read.
            compute_adherence_measures(table_of(c.names, {}), options(90, std::nullopt, c.by_drug));
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const MissingColumnError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // Column order is free, extra columns are ignored, and drug_id may be absent when drugs are
    // not told apart.
    EXPECT_NO_THROW(compute_adherence_measures(table_of({"pdd", "x", "mg", "dos", "code"}, {}),
                                               options(90, std::nullopt)));
}

// Relations that must hold whatever the input. Covered days lie within the episodes and the
// episodes within the window, hence covered_days <= pwp <= window_days. PDC and PDCc divide the
// same covered days by the window and by pwp, so the smaller divisor makes PDCc the larger.
void expect_invariants(const Table& df, const MeasureOptions& o) {
    const AdherenceMeasures m = compute_adherence_measures(df, o);
    std::int64_t fills = 0;
    for (const Figures& f : figures_of(m.rows, o.by_drug)) {
        fills += f.n_disp;
        EXPECT_GE(f.n_episodes, 1);
        EXPECT_GT(f.window_days, 0);
        // Exact, not within a tolerance.
        EXPECT_LE(f.covered_days, f.pwp) << f.key;
        EXPECT_LE(f.pwp, static_cast<double>(f.window_days)) << f.key;
        EXPECT_LE(f.covered_days, f.supply_days) << f.key;
        EXPECT_LE(f.PDC, f.PDCc) << f.key;
        EXPECT_LE(f.PDCc, 1.0) << f.key;
        EXPECT_LE(f.PDC, f.MPR) << f.key;
        EXPECT_LE(f.MPR, 1.0) << f.key;
    }
    // Each input row is either counted in the n_disp of one group or excluded under one reason. A
    // row lost or counted twice breaks this sum.
    EXPECT_EQ(static_cast<std::size_t>(fills) + excluded_rows(m), df.row_count());
}

TEST(AdherenceMeasures, InvariantsHoldOverASampleWorkbook) {
    Table sample = make_synthetic_dispensings(2000, 7);
    for (const bool by_drug : {false, true}) {
        for (const long long gap : {0LL, 30LL, 90LL})
            expect_invariants(sample, options(gap, std::nullopt, by_drug));
        // The sample must hold a dos on or before this close, or the call would be refused with an
        // error.
        expect_invariants(sample, options(90, -1000, by_drug));  // a close in 2021
    }
    // Supplies in awkward fractions (thirds, sevenths, tenths of a day).
    Column pdd = sample.new_column();
    // The new values are built in a separate column because this refers to the one being replaced,
    // which is still read in the loop.
    const Column& original = sample.column("pdd");
    // Pushes one value per row, missing ones included, to keep the column in line with the others.
    // The factor runs through 1, 4/3, 5/3 up to 3 as the row number cycles through 7: a pdd of 2
    // in row 1 becomes 2 × 4/3 + 0.1 = 2.767. Adding 0.1 also turns a pdd of 0 into a valid one.
    for (std::size_t r = 0; r < sample.row_count(); ++r) {
        if (original.is_missing(r))
            pdd.push_missing();
        else
            pdd.push_real(original.real(r) * (1.0 + static_cast<double>(r % 7) / 3.0) + 0.1);
    }
    sample.column("pdd") = std::move(pdd);
    // Sums of such fractions are rounded, so these runs test whether the exact comparisons in
    // expect_invariants() survive rounding. A gap of 0 or 1 puts the episode limit close to the
    // ends of the supplies.
    for (const long long gap : {0LL, 1LL, 90LL})
        expect_invariants(sample, options(gap, std::nullopt, false));
}

TEST(AdherenceMeasures, TheSummaryReadsTheTableAsItIs) {
    const AdherenceMeasures m = compute_adherence_measures(
        table_of(kColumns, {fill("B", 1, 0, 30), fill("A", 1, 20, 30), fill("A", 1, 0, 30)}),
        options(90, 119));
    // The measures table goes in unchanged, so its column names and kinds must be those the
    // summary expects. The pers it returns are the pwp: 60 days for A, whose two fills run on from
    // each other, and 30 for B.
    const AdherenceSummary s = summarise_adherence(m.rows);
    EXPECT_EQ(describe(s.result_df.column("code")), (std::vector<std::string>{"t:A", "t:B"}));
    EXPECT_EQ(describe(s.result_df.column("pers")), (std::vector<std::string>{"r:60.0", "r:30.0"}));
}

TEST(MeasuresWorkbook, ParametersInOrder) {
    AdherenceMeasures m;
    m.close = day(10);
    m.gap = 30;
    m.by_drug = true;
    // Eight different counts, so that two exchanged exclusion reasons would show in the table. The
    // struct is filled by hand and nothing is computed.
    m.excluded = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(describe(measures_parameters(m, "disp.xlsx")),
              (Rows{{"parametro", "valore"},
                    {"t:file", "t:disp.xlsx"},
                    {"t:close", "d:2024-01-11 00:00:00"},
                    {"t:gap", "i:30"},
                    {"t:by_drug", "b:True"},
                    {"t:code_missing", "i:1"},
                    {"t:drug_id_missing", "i:2"},
                    {"t:dos_missing", "i:3"},
                    {"t:after_close", "i:4"},
                    {"t:mg_missing", "i:5"},
                    {"t:mg_zero", "i:6"},
                    {"t:pdd_missing", "i:7"},
                    {"t:pdd_zero", "i:8"}}));
    m.close.reset();
    // Row 1, counted from 0 below the headings, is close, and column 1 its value. Without a close
    // the row stays in place with an empty cell, so the rows after it do not move.
    EXPECT_EQ(describe(measures_parameters(m, "x").cell(1, 1)), "-");
}

}  // namespace
}  // namespace rwd
