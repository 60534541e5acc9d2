/*
 * Checks the path of a gap sweep: read_gap_list turns typed text into gaps or a refusal,
 * sweep_gaps merges them with the run's own gap, gap_sweep estimates one row per gap, and
 * sweep_table lays the rows out as a table. The estimates are worked out by hand from the three
 * patients in spans. Failures inside the sweep must come out as Error, as they do from
 * compute_ttd.
 */
#include "curve/gap_sweep.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/data/error.h"
#include "table_literal.h"

namespace rwd {
namespace {

using ::testing::HasSubstr;
using Gaps = std::vector<long long>;

DateTime at(int y, int m, int d) {
    return *DateTime::from_parts(y, m, d);
}

// Reading keeps the typed order and repeats; sorting and removing duplicates is left to
// sweep_gaps. Blank text is a valid empty list, not a refusal.
TEST(GapList, ReadsWholeDaysSeparatedByCommas) {
    const struct {
        const char* typed;
        Gaps gaps;
    } cases[] = {
        {kDefaultSweepGaps, {0, 30, 60, 90, 180}},
        {"180,0", {180, 0}},
        {"  7 ", {7}},
        {"30, 30", {30, 30}},
        {"+5", {5}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        const PromptCheck<Gaps> read = read_gap_list(c.typed);
        // Stops the test here, since the next line dereferences the value.
        ASSERT_TRUE(read.value.has_value()) << c.typed;
        EXPECT_EQ(*read.value, c.gaps) << c.typed;
    }
}

// A single bad entry refuses the whole list, and the message quotes that entry trimmed of spaces.
// The twenty-digit number is beyond long long and must be refused, not wrapped. Empty entries have
// nothing to quote and get their own wording.
TEST(GapList, RefusesAListItCannotReadNamingTheEntry) {
    const struct {
        const char* typed;
        const char* names;
    } cases[] = {
        {"0, 30, abc", "Gap non valido: \"abc\"."},
        {"-1", "Gap non valido: \"-1\"."},
        {"1.5", "Gap non valido: \"1.5\"."},
        {"30 60", "Gap non valido: \"30 60\"."},
        {"30; 60", "Gap non valido: \"30; 60\"."},
        {"99999999999999999999", "Gap non valido: \"99999999999999999999\"."},
        {"0,,30", "c'è una voce vuota"},
        {"0, 30,", "c'è una voce vuota"},
        {",", "c'è una voce vuota"},
    };
    for (const auto& c : cases) {
        const PromptCheck<Gaps> read = read_gap_list(c.typed);
        EXPECT_FALSE(read.value.has_value()) << c.typed;
        EXPECT_EQ(read.refusal_title, "Valore non valido");
        EXPECT_THAT(read.refusal_text, HasSubstr(c.names)) << c.typed;
        EXPECT_THAT(read.refusal_text, HasSubstr("per esempio 0, 30, 60, 90, 180"));
    }
}

TEST(GapSweep, AddsTheRunsGapAndSortsDistinct) {
    // The run's gap of 45 falls into its sorted place and the repeated 30 collapses. When the
    // run's gap is already listed it appears once, and an empty list still yields one gap to
    // sweep.
    EXPECT_EQ(sweep_gaps({180, 0, 30, 30}, 45), (Gaps{0, 30, 45, 180}));
    EXPECT_EQ(sweep_gaps({0, 30}, 30), (Gaps{0, 30}));
    EXPECT_EQ(sweep_gaps({}, 10), (Gaps{10}));
}

// Closing date 2026-01-01, no cycle. A ends 2025-06-30 (180 days, 5.9 months), B ends
// 2025-12-01 (334 days, 11.0 months), C has no dates. Gap 0 sees both ended; gap 60 (xKM point
// 2025-11-02) sees B still running; gap 200 (2025-06-15) sees both running.
Table spans() {
    return table_of({"code", "dminT", "dmaxT", "diff_days"},
                    {{"A", at(2025, 1, 1), at(2025, 6, 30), 180},
                     {"B", at(2025, 1, 1), at(2025, 12, 1), 334},
                     {"C", Cell(), Cell(), Cell()}});
}

TEST(GapSweep, EachGapGetsItsOwnEstimate) {
    // The run's own gap is 60, but each row must use the gap from the list; otherwise all three
    // rows would count one event.
    const TtdInputs run{60, at(2026, 1, 1), 0};
    const std::vector<SweepRow> rows = gap_sweep(spans(), run, {0, 60, 200});
    ASSERT_EQ(rows.size(), 3u);
    const double a = 180 / 30.44;
    const std::optional<double> none;
    const struct {
        long long gap;
        std::int64_t events;
        // With gap 0 the estimate drops to 0.5 at 5.9 months and to 0 at 11.0, so s6 is 0.5 and
        // s12 is 0. With gap 60 B is no event and 0.5 holds to the end. With gap 200 nothing ends:
        // it stays at 1 and there is no median.
        std::optional<double> median, s6, s12, s24;
    } expected[] = {{0, 2, a, 0.5, 0.0, 0.0}, {60, 1, a, 0.5, 0.5, 0.5}, {200, 0, none, 1, 1, 1}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].gap);
        EXPECT_EQ(rows[i].gap, expected[i].gap);
        // C has no dates and is left out of n at every gap.
        EXPECT_EQ(rows[i].n, 2);
        EXPECT_EQ(rows[i].events, expected[i].events);
        EXPECT_EQ(rows[i].median.months, expected[i].median);
        EXPECT_EQ(rows[i].s6, expected[i].s6);
        EXPECT_EQ(rows[i].s12, expected[i].s12);
        EXPECT_EQ(rows[i].s24, expected[i].s24);
    }
    // A per-patient TTD table sweeps as its span table does.
    const Table df_calc = compute_ttd(spans(), run).df_calc;
    const std::vector<SweepRow> again = gap_sweep(df_calc, run, {0, 60, 200});
    EXPECT_EQ(describe(sweep_table(again)), describe(sweep_table(rows)));
}

TEST(GapSweep, TableHasOneRowPerGapWithWholeCounts) {
    const Table table = sweep_table(gap_sweep(spans(), {0, at(2026, 1, 1), 0}, {0, 200}));
    const auto rows = describe(table);
    // Row 0 holds the column names, so row 2 is the second gap, 200. Without events the median and
    // both its bounds are missing, while the counts stay integers.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"gap", "n", "events", "median", "lower", "upper",
                                                 "s6", "s12", "s24"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"i:200", "i:2", "i:0", "-", "-", "-", "r:1.0",
                                                 "r:1.0", "r:1.0"}));
}

TEST(GapSweep, AGapThatLeavesTheCalendarFails) {
    const Table agg =
        table_of({"code", "dminT", "dmaxT", "diff_days"}, {{"A", at(1, 1, 10), at(1, 2, 1), 22}});
    // Gap 0 alone stays at 1 March of year 1, but 365 days earlier is before the calendar begins.
    // One such gap fails the whole sweep instead of dropping its row.
    EXPECT_THROW(gap_sweep(agg, {0, at(1, 3, 1), 0}, {0, 365}), Error);
}

TEST(GapSweep, AClosingDateBeforeEveryFirstDispensingFailsAsTheRunDoes) {
    // The closing date is in 1900 and the first dispensings are in 2025, so no patient has started
    // by then.
    const TtdInputs early{0, at(1900, 3, 1), 28};
    EXPECT_THROW(compute_ttd(spans(), early), Error);
    EXPECT_THROW(gap_sweep(spans(), early, {0, 30}), Error);
}

}  // namespace
}  // namespace rwd
