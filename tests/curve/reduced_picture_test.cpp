#include "curve/reduced_picture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "curve/chart_detail.h"
#include "curve/chart_ticks.h"
#include "curve/curve_texts.h"
#include "curve/span_table.h"
#include "table_literal.h"

namespace rwd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const DateTime kDay0 = *DateTime::from_parts(2024, 1, 1);

// Noon of day d after day 0: row 9 - d of the 10-row views below, clear of row edges.
Cell noon(int d) {
    return Cell(*kDay0.plus_days(d + 0.5));
}

double day(double d) {
    return chart_days(kDay0) + d;
}

// Threshold 2. Column 0 of the 3-column view holds A and B, column 1 C and D, column 2 E and
// F; G stands right of the view.
//   A: 0 -> 4 (one segment, colour 0; gap +2)
//   B: 1 -> 4 -> 8 (colours 0 and 19; gaps +1 and +2)
//   C: 3 (no segment)
//   D: 3 -> 3 (a segment of no length, colour 0)
//   E: 5 -> 20 (colour 0, past the top of the view; its mark too)
//   F: 6 -> 7 -> 8 -> 9 (colours 0, 10, 19)
//   G: 7 -> 16 (colour 0; gap +7)
Table cohort() {
    return table_of({"code", "dos"}, {
                                         {"A", noon(0)},
                                         {"A", noon(4)},
                                         {"B", noon(1)},
                                         {"B", noon(4)},
                                         {"B", noon(8)},
                                         {"C", noon(3)},
                                         {"D", noon(3)},
                                         {"D", noon(3)},
                                         {"E", noon(5)},
                                         {"E", noon(20)},
                                         {"F", noon(6)},
                                         {"F", noon(7)},
                                         {"F", noon(8)},
                                         {"F", noon(9)},
                                         {"G", noon(7)},
                                         {"G", noon(16)},
                                     });
}

EnrollmentChart chart_of(const Table& df, std::int64_t threshold) {
    return enrollment_chart(df, span_order(df), threshold);
}

// Positions -0.5 to 5.5 over 3 columns (two patients each), days 0 to 10 over 10 rows.
const PlotView kView{{-0.5, 5.5}, {day(0), day(10)}, 3, 10};

// '.' for nothing, '-' for lead-ins, else the palette number as a letter ('a' = 0, 'k' = 10,
// 't' = 19).
std::vector<std::string> drawn(const ReducedPicture& picture) {
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < picture.view.rows; ++r) {
        std::string row;
        for (std::size_t c = 0; c < picture.view.columns; ++c) {
            const std::uint8_t colour = picture.at(c, r);
            row += colour == kNoSegment ? '.'
                   : colour == kLeadIn  ? '-'
                                        : static_cast<char>('a' + colour);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(ReducedPicture, CoversExactlyTheUnionOfTheSegmentsInViewOverTheLeadIns) {
    const EnrollmentChart chart = chart_of(cohort(), 2);
    ASSERT_THAT(chart.codes, ElementsAre("A", "B", "C", "D", "E", "F", "G"));
    const ReducedPicture picture = reduced_picture(chart, kView);
    // Where colours overlap the higher palette number shows, as it is drawn last in full.
    // Lead-ins fill each column from the bottom up to its latest first date: B's day 1,
    // C's and D's day 3, F's day 6.
    EXPECT_THAT(drawn(picture), ElementsAre("..t",  // E 0, F 19
                                            "t.t",  // B 19; E 0, F 10 and 19
                                            "t.k",  // E 0, F 0 and 10
                                            "t.a",  //
                                            "t.a",  // E starts in row 4
                                            "t.-",  // B's 0 and 19 meet; A ends
                                            "aa-",  // D's segment of no length
                                            "a--",  //
                                            "a--",  //
                                            "a--"));
    EXPECT_THAT(picture.column_first, ElementsAre(0, 2, 4, 6));
}

TEST(ReducedPicture, LeadInsReachTheLatestFirstDateOfEachColumn) {
    const EnrollmentChart chart = chart_of(cohort(), 2);
    // Lower down, the lead-ins rise from below the view: B's day 1, C's and D's day 3,
    // F's day 6.
    const ReducedPicture low = reduced_picture(chart, {{-0.5, 5.5}, {day(-3), day(7)}, 3, 10});
    EXPECT_THAT(drawn(low),
                ElementsAre("t.a", "t.a", "t.-", "aa-", "a--", "a--", "a--", "---", "---", "---"));
}

TEST(ReducedPicture, GapMarksMergePerPixelKeepingTheLargestExcess) {
    const EnrollmentChart chart = chart_of(cohort(), 2);
    const ReducedPicture picture = reduced_picture(chart, kView);
    // A's +2 and B's +1 end on day 4: one pixel, A's mark. B's +2 ends on day 8. E's mark is
    // above the view, G's right of it.
    std::vector<std::string> marks;
    for (const GapMark& m : picture.gap_marks) {
        marks.push_back(std::to_string(static_cast<int>(m.position)) + " " + m.excess + " " +
                        std::to_string(m.cross_y - day(0)));
    }
    EXPECT_THAT(marks, ElementsAre("0 +2 5.000000", "1 +2 9.000000"));

    // Cells of 6 x 6 pixels: both marks fall in the first; the first of equal gaps stays.
    const ReducedPicture coarse = reduced_picture(chart, kView, 6);
    ASSERT_EQ(coarse.gap_marks.size(), 1u);
    EXPECT_EQ(coarse.gap_marks[0].position, 0);
    EXPECT_EQ(coarse.gap_marks[0].cross_y, day(5));

    // Zoomed out to every patient: G's mark comes in.
    const ReducedPicture all = reduced_picture(chart, {{-0.5, 6.5}, {day(-10), day(30)}, 2, 40});
    std::vector<std::string> excesses;
    for (const GapMark& m : all.gap_marks)
        excesses.push_back(m.excess);
    // The largest excesses first, to be drawn first where marks crowd.
    EXPECT_THAT(excesses, ElementsAre("+13", "+7", "+2", "+2"));
}

TEST(ReducedPicture, HoverNamesThePatientsOfTheColumnOnlyNearASegment) {
    const EnrollmentChart chart = chart_of(cohort(), 2);
    const ReducedPicture picture = reduced_picture(chart, kView);
    const auto at = [&](double column, int row, std::size_t reach) {
        return reduced_annotation(chart, picture, -0.5 + 2 * (column + 0.5), day(9.5 - row), reach);
    };
    const struct {
        double column;
        int row;
        std::size_t reach;
        std::optional<std::string> expected;
    } cases[] = {
        {0, 3, 0, "Code: A … B\n2 pazienti: ingrandire per i dettagli"},
        {0, 0, 0, std::nullopt},
        {0, 0, 1, "Code: A … B\n2 pazienti: ingrandire per i dettagli"},
        {1, 3, 2, std::nullopt},
        {1, 4, 2, "Code: C … D\n2 pazienti: ingrandire per i dettagli"},
        {2, 9, 3, std::nullopt},
        {3, 0, 5, std::nullopt},  // right of the view
        {-1, 0, 5, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at(c.column, c.row, c.reach), c.expected) << c.column << ", " << c.row;
    EXPECT_EQ(reduced_hover_text("Q1", "Q1", 1), "Code: Q1\n1 paziente: ingrandire per i dettagli");
}

TEST(ReducedPicture, ViewsWithoutPixelsOrPatientsDrawNothing) {
    const EnrollmentChart chart = chart_of(cohort(), 2);
    const PlotView views[] = {
        {{-0.5, 5.5}, {day(0), day(10)}, 0, 10},
        {{-0.5, 5.5}, {day(0), day(10)}, 3, 0},
        {{20, 30}, {day(0), day(10)}, 3, 10},
        {{-0.5, 5.5}, {day(40), day(50)}, 3, 10},
    };
    for (const PlotView& view : views) {
        const ReducedPicture picture = reduced_picture(chart, view);
        EXPECT_EQ(picture.colours.size(), view.columns * view.rows);
        EXPECT_EQ(std::count(picture.colours.begin(), picture.colours.end(), kNoSegment),
                  static_cast<std::ptrdiff_t>(picture.colours.size()));
        EXPECT_THAT(picture.gap_marks, IsEmpty());
    }
}

TEST(PlotView, PositionsInView) {
    const struct {
        ChartRange x;
        PositionRange expected;
    } cases[] = {
        {{-0.5, 5.5}, {0, 6}}, {{-3, -1}, {0, 0}}, {{2.2, 2.8}, {3, 3}},
        {{5.5, 100}, {6, 7}},  {{0, 6}, {0, 7}},   {{-10, 100}, {0, 7}},
    };
    for (const auto& c : cases) {
        const PlotView view{c.x, {0, 1}, 10, 10};
        EXPECT_EQ(positions_in_view(view, 7), c.expected) << c.x.lo << " to " << c.x.hi;
    }
}

// The detail of a range is the whole chart's detail cut to its positions.
TEST(ChartDetail, ARangeDrawsWhatTheWholeChartDrawsThere) {
    const EnrollmentChart chart = chart_of(cohort(), 2);
    const ChartDetail whole = chart_detail(chart, {0, 7});
    const auto cut = [](const ChartPoints& points, PositionRange range) {
        std::vector<double> ys;
        for (std::size_t i = 0; i < points.x.size(); ++i) {
            if (points.x[i] >= static_cast<double>(range.from) &&
                points.x[i] < static_cast<double>(range.to))
                ys.push_back(points.x[i] * 1e6 + points.y[i]);
        }
        return ys;
    };
    for (const PositionRange range :
         {PositionRange{0, 0}, PositionRange{0, 7}, PositionRange{1, 4}, PositionRange{6, 7}}) {
        SCOPED_TRACE(std::to_string(range.from) + "-" + std::to_string(range.to));
        const ChartDetail part = chart_detail(chart, range);
        EXPECT_EQ(cut(part.lead_ins, range), cut(whole.lead_ins, range));
        for (std::size_t c = 0; c < kTableau20.size(); ++c)
            EXPECT_EQ(cut(part.segments[c], range), cut(whole.segments[c], range)) << c;
        std::vector<std::string> part_marks, whole_marks;
        for (const GapMark& m : part.gap_marks)
            part_marks.push_back(std::to_string(m.position) + m.excess);
        for (const GapMark& m : whole.gap_marks) {
            if (m.position >= static_cast<double>(range.from) &&
                m.position < static_cast<double>(range.to))
                whole_marks.push_back(std::to_string(m.position) + m.excess);
        }
        EXPECT_EQ(part_marks, whole_marks);
        std::vector<std::string> part_hover, whole_hover;
        for (std::size_t i = 0; i < part.hover.size(); ++i)
            part_hover.push_back(part.hover.annotation(i));
        for (std::size_t i = 0; i < whole.hover.size(); ++i) {
            if (whole.hover.target(i).position >= range.from &&
                whole.hover.target(i).position < range.to)
                whole_hover.push_back(whole.hover.annotation(i));
        }
        EXPECT_EQ(part_hover, whole_hover);
    }
    EXPECT_EQ(chart_detail(chart, {1, 2}).hover.annotation(0),
              "Code: B\nStart: 2024-01-02\nEnd: 2024-01-05");
}

TEST(ChartDetail, DrawnInFullOnlyWhileThePatientsFitThePixels) {
    const EnrollmentChart chart = chart_of(cohort(), 2);
    ASSERT_EQ(chart.timelines.segments(0, 7), 9u);
    const struct {
        PlotView view;
        std::optional<PositionRange> expected;
    } cases[] = {
        {{{-1, 7}, {0, 1}, 7, 100}, PositionRange{0, 7}},
        {{{-1, 7}, {0, 1}, 6, 100}, std::nullopt},  // seven patients, six columns
        {{{2, 3}, {0, 1}, 10, 100}, PositionRange{0, 6}},
        {{{4.5, 6.5}, {0, 1}, 10, 100}, PositionRange{2, 7}},
        // Nine segments want 36 pixels.
        {{{-1, 7}, {0, 1}, 7, 6}, PositionRange{0, 7}},
        {{{-1, 7}, {0, 1}, 7, 5}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = detail_range(chart, c.view);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.view.x.lo << " " << c.view.columns;
        if (got) {
            EXPECT_EQ(*got, *c.expected) << c.view.x.lo;
        }
    }
}

}  // namespace
}  // namespace rwd
