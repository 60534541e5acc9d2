/*
 * Checks enrollment_chart and chart_detail on small in-memory tables: patient order, axis ranges,
 * labels, line pieces, gap marks, hover targets and refused input. A test usually calls chart_of,
 * which ranks the patients with span_order and builds the chart from that same table, and then
 * whole, which asks for the detail of every position. Chart-wide values are read from
 * EnrollmentChart; segments, lead-ins, gap marks and hover targets are read from ChartDetail.
 * Several tests share the cohort table, so changing one of its rows moves expectations in each of
 * them.
 */
#include "curve/enrollment_chart.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "common/data/error.h"
#include "curve/chart_detail.h"
#include "curve/span_table.h"
#include "table_literal.h"

namespace rwd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Point = std::pair<double, double>;
using Pieces = std::vector<std::vector<Point>>;
const Cell kNone;

// The result of from_parts is dereferenced unchecked, so pass only dates that exist in the
// calendar.
Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

// Uses the chart's own conversion, so an expected coordinate can be written as a date plus or
// minus days, such as the margin of 5.
double days(int y, int m, int d) {
    return chart_days(*DateTime::from_parts(y, m, d));
}

// The pieces of a NaN-broken line.
Pieces pieces(const ChartPoints& points) {
    EXPECT_EQ(points.x.size(), points.y.size());
    Pieces out(1);
    for (std::size_t i = 0; i < points.x.size(); ++i) {
        // A break must be NaN in both coordinates; it closes the current piece and opens the next.
        // For x values 0, 0, NaN, 1, 1 the result is two pieces of two points each.
        if (std::isnan(points.x[i])) {
            EXPECT_TRUE(std::isnan(points.y[i]));
            out.emplace_back();
        } else {
            out.back().emplace_back(points.x[i], points.y[i]);
        }
    }
    // The list starts with one empty piece, so a line without points needs turning into no pieces
    // at all. A NaN at the very end still leaves an empty last piece, which makes the comparison
    // with the expected pieces fail.
    return out.size() == 1 && out[0].empty() ? Pieces{} : out;
}

// Keeps NaN points instead of splitting on them. NaN never equals anything, so a stray break fails
// the comparison.
std::vector<Point> points(const ChartPoints& p) {
    std::vector<Point> out;
    for (std::size_t i = 0; i < p.x.size(); ++i)
        out.emplace_back(p.x[i], p.y[i]);
    return out;
}

// The order must come from the table being drawn; enrollment_chart throws when it gets the
// patients of a different one.
EnrollmentChart chart_of(const Table& df, std::int64_t threshold = 28) {
    return enrollment_chart(df, span_order(df), threshold);
}

// Every timeline of the chart, as drawn when all patients fit.
ChartDetail whole(const EnrollmentChart& c) {
    return chart_detail(c, {0, c.codes.size()});
}

// P1: gaps of 28 and 29 days; P3: two dispensings on one day, then 91 days; P2: one
// dispensing; P4: never dated; rows without a code stretch the date range.
Table cohort() {
    // Rows are in neither date nor code order, so correct segments depend on sorting each
    // patient's dates. P1 also has an undated row, which must add no segment.
    return table_of({"code", "dos"}, {
                                         {"P1", day(2024, 1, 29)},
                                         {"P2", day(2024, 3, 1)},
                                         {kNone, day(2023, 12, 1)},
                                         {"P1", day(2024, 1, 1)},
                                         {"P3", day(2024, 1, 10)},
                                         {"P4", kNone},
                                         {"P3", day(2024, 4, 10)},
                                         {"P1", day(2024, 2, 27)},
                                         {"P3", day(2024, 1, 10)},
                                         {"P1", kNone},
                                         {kNone, day(2024, 7, 3)},
                                     });
}

TEST(EnrollmentChart, PatientsSideBySideInSpanTableOrder) {
    const EnrollmentChart c = chart_of(cohort());
    // The order follows the first dispensing: P1 on 1 January, P3 on 10 January, P2 on 1 March. P4
    // has no date and comes last, yet still takes position 3.
    EXPECT_THAT(c.codes, ElementsAre("P1", "P3", "P2", "P4"));
    // Positions run from 0 to 3, and the axis leaves one free place on either side.
    EXPECT_EQ(c.position_range.lo, -1);
    EXPECT_EQ(c.position_range.hi, 4);
    EXPECT_EQ(c.threshold_text, "Soglia applicata: 28 gg");

    // Lead-ins rise from the lower end of the date range, five days before the earliest date in
    // the table, to each patient's first dispensing. P4 has none.
    const double lo = days(2023, 12, 1) - 5;
    const ChartDetail d = whole(c);
    EXPECT_EQ(pieces(d.lead_ins), (Pieces{{{0, lo}, {0, days(2024, 1, 1)}},
                                          {{1, lo}, {1, days(2024, 1, 10)}},
                                          {{2, lo}, {2, days(2024, 3, 1)}}}));
    // Two segments each: colours 0 and 19; the same-day segment counts.
    EXPECT_EQ(pieces(d.segments[0]), (Pieces{{{0, days(2024, 1, 1)}, {0, days(2024, 1, 29)}},
                                             {{1, days(2024, 1, 10)}, {1, days(2024, 1, 10)}}}));
    EXPECT_EQ(pieces(d.segments[19]), (Pieces{{{0, days(2024, 1, 29)}, {0, days(2024, 2, 27)}},
                                              {{1, days(2024, 1, 10)}, {1, days(2024, 4, 10)}}}));
    for (std::size_t colour = 1; colour < 19; ++colour)
        EXPECT_THAT(pieces(d.segments[colour]), IsEmpty()) << colour;

    EXPECT_THAT(points(c.last_dates),
                ElementsAre(Point{0, days(2024, 2, 27)}, Point{1, days(2024, 4, 10)},
                            Point{2, days(2024, 3, 1)}));
    EXPECT_THAT(points(c.enrollment_curve),
                ElementsAre(Point{0, days(2024, 1, 1)}, Point{1, days(2024, 1, 10)},
                            Point{2, days(2024, 3, 1)}));
    EXPECT_THAT(points(c.spans), ElementsAre(Point{0, 57}, Point{1, 91}, Point{2, 0}));
    // The margin is 5% of the longest span: 91 * 0.05 = 4.55 below zero and above 91. Neither
    // value is exact in binary, hence the tolerant comparison.
    EXPECT_DOUBLE_EQ(c.span_range.lo, -4.55);
    EXPECT_DOUBLE_EQ(c.span_range.hi, 95.55);
}

TEST(EnrollmentChart, GapMarksOnlyAboveTheThreshold) {
    const EnrollmentChart chart = chart_of(cohort());
    // The largest excess belongs to P3: 91 days less the threshold of 28. It is known from the
    // chart before any detail is asked for.
    EXPECT_EQ(chart.largest_excess, 63);
    const ChartDetail c = whole(chart);
    ASSERT_EQ(c.gap_marks.size(), 2u);
    const GapMark& p1 = c.gap_marks[0];
    EXPECT_EQ(p1.position, 0);
    // The mark sits at the dispensing that ends the gap. P1's 29 days from 29 January to 27
    // February exceed 28 by one, while its earlier gap of exactly 28 gets no mark.
    EXPECT_EQ(p1.cross_y, days(2024, 2, 27) + 0.5);
    EXPECT_EQ(p1.excess_y, days(2024, 2, 27) + 0.2);
    EXPECT_EQ(p1.excess, "+1");
    EXPECT_EQ(c.gap_marks[1].position, 1);
    EXPECT_EQ(c.gap_marks[1].excess, "+63");

    // Each case is one patient with two dispensings. The comparison is strict, so a gap equal to
    // the threshold stays unmarked, and the label shows the days beyond it: 29 against 1 gives
    // +28.
    const struct {
        int gap_days;
        std::int64_t threshold;
        std::vector<std::string> marks;
    } cases[] = {
        {28, 28, {}}, {29, 28, {"+1"}}, {0, 28, {}},      {0, 1, {}},
        {1, 1, {}},   {2, 1, {"+1"}},   {29, 1, {"+28"}},
    };
    for (const auto& k : cases) {
        const DateTime start = *DateTime::from_parts(2024, 1, 1, 12);
        const Table df = table_of({"code", "dos"},
                                  {{"A", Cell(start)}, {"A", Cell(*start.plus_days(k.gap_days))}});
        std::vector<std::string> marks;
        for (const GapMark& m : whole(chart_of(df, k.threshold)).gap_marks)
            marks.push_back(m.excess);
        EXPECT_EQ(marks, k.marks) << k.gap_days << " days, threshold " << k.threshold;
    }
}

TEST(EnrollmentChart, GapsCountWholeDaysRoundedDown) {
    // Rounding to the nearest day would give 29 and a +1 mark.
    const Table df =
        table_of({"code", "dos"}, {{"A", Cell(*DateTime::from_parts(2024, 1, 1, 18))},
                                   {"A", Cell(*DateTime::from_parts(2024, 1, 30, 17))}});
    EXPECT_THAT(whole(chart_of(df)).gap_marks, IsEmpty());  // 28 days and 23 hours
}

TEST(EnrollmentChart, DateRangeAndProjectionCountRowsWithoutACode) {
    const EnrollmentChart c = chart_of(cohort());
    EXPECT_EQ(c.date_range.lo, days(2023, 12, 1) - 5);
    EXPECT_EQ(c.date_range.hi, days(2024, 7, 3) + 5);
    // The projection starts from 3 July, a row without a code, and not from P3's last dispensing
    // on 10 April: 3 July plus 28 days is 31 July.
    EXPECT_EQ(c.projection, "Max DOS + Soglia:\n31/07/2024");
    ASSERT_EQ(c.date_ticks.size(), 2u);
    EXPECT_EQ(c.date_ticks[0].label, "01/01/2024");
    EXPECT_EQ(c.date_ticks[1].label, "01/07/2024");
    EXPECT_EQ(c.date_ticks[1].position, days(2024, 7, 1));
    EXPECT_EQ(chart_of(cohort(), 100).projection, "Max DOS + Soglia:\n11/10/2024");

    // No patient at all, only dates: an empty chart on its date range.
    const Table no_codes = table_of({"code", "dos"}, {{kNone, day(2024, 5, 1)}});
    const EnrollmentChart empty = chart_of(no_codes);
    EXPECT_THAT(empty.codes, IsEmpty());
    EXPECT_EQ(empty.date_range.lo, days(2024, 5, 1) - 5);
    EXPECT_EQ(empty.projection, "Max DOS + Soglia:\n29/05/2024");
}

TEST(EnrollmentChart, HoverTargetsAreTheSegmentsOnly) {
    const ChartDetail c = whole(chart_of(cohort()));
    // P1 and P3 have two segments each, numbered patient by patient, so indexes 0 and 1 belong to
    // P1 and 2 and 3 to P3.
    ASSERT_EQ(c.hover.size(), 4u);
    EXPECT_EQ(c.hover.annotation(0), "Code: P1\nStart: 2024-01-01\nEnd: 2024-01-29");
    EXPECT_EQ(c.hover.annotation(2), "Code: P3\nStart: 2024-01-10\nEnd: 2024-01-10");
    // P2 at position 2 has one dispensing: its lead-in and marker do not answer.
    EXPECT_EQ(c.hover.find(2, days(2024, 3, 1), 0.1, 2), std::nullopt);
    EXPECT_EQ(c.hover.find(2, days(2024, 1, 1), 0.1, 2), std::nullopt);
    // 1 March lies between 10 January and 10 April, inside P3's second segment, so the line
    // answers along its length and not just at its ends.
    EXPECT_EQ(c.hover.find(1, days(2024, 3, 1), 0.1, 2), 3u);
}

TEST(EnrollmentChart, TablesThatCannotBeDrawn) {
    const Table no_rows = table_of({"code", "dos"}, {});
    const Table undated = table_of({"code", "dos"}, {{"A", kNone}, {kNone, kNone}});
    const Table unconverted = table_of({"code", "dos"}, {{"A", "2024-01-01"}});
    const Table no_code = table_of({"dos"}, {{day(2024, 1, 1)}});
    for (const Table* df : {&no_rows, &undated})
        EXPECT_THROW(chart_of(*df), Error);
    // The order is taken from cohort so that span_order never sees the table with the unusable
    // column.
    EXPECT_THROW(enrollment_chart(unconverted, span_order(cohort()), 28), Error);
    EXPECT_THROW(enrollment_chart(no_code, span_order(cohort()), 28), MissingColumnError);
    // Dates pushed out of the calendar by the margin or the projection.
    const Table early = table_of({"code", "dos"}, {{"A", day(1, 1, 3)}});
    // Five days before 3 January of year 1 there is no date left for the lower margin.
    EXPECT_THROW(chart_of(early), Error);
    const Table late = table_of({"code", "dos"}, {{"A", day(9999, 12, 20)}});
    // 20 December 9999 plus 28 days passes the end of year 9999. With a threshold of 6 the
    // projection is 26 December, which still fits.
    EXPECT_THROW(chart_of(late, 28), Error);
    // The patients of another table.
    EXPECT_THROW(enrollment_chart(cohort(), span_order(late), 6), Error);
    EXPECT_NO_THROW(chart_of(late, 6));
    // The threshold fits in std::int64_t, but no date lies that many days ahead; this too must
    // surface as Error.
    EXPECT_THROW(chart_of(cohort(), 9'000'000'000'000'000'000), Error);
}

}  // namespace
}  // namespace rwd
