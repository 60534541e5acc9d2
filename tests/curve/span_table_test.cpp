/*
 * Checks how dispensing rows are reduced to one row per patient with first date, last date and
 * whole days between, and how a raw date column is converted beforehand. The two steps have an
 * order: span_table refuses a dos column that still holds text, so convert_dos_strict has to run
 * first on raw input. Tables are compared through describe, which puts the headings in row 0 and
 * prefixes each value with its kind, so a change of cell type fails a test as surely as a change
 * of value.
 */
#include "curve/span_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/data/error.h"
#include "table_literal.h"

namespace rwd {
namespace {

using Rows = std::vector<std::vector<std::string>>;
// An empty cell, which describe shows as "-".
const Cell kNone;

Cell day(int y, int m, int d, int hour = 0) {
    return Cell(*DateTime::from_parts(y, m, d, hour));
}

TEST(SpanTable, OneRowPerCodeByFirstDispensingUndatedPatientsLast) {
    const Table df =
        table_of({"code", "dos", "mg"}, {
                                            {"B", day(2024, 3, 1), 1},
                                            {"A", day(2024, 2, 10), 2},
                                            {kNone, day(2020, 1, 1), 3},  // no code: no patient
                                            {"C", kNone, 4},              // never dated: last
                                            {"A", day(2024, 1, 1), 5},
                                            {"B", kNone, 6},  // an undated row of a dated patient
                                            {"D", day(2024, 5, 5), 7},  // one dispensing
                                            {"B", day(2024, 4, 1, 23), 8},
                                        });
    // The mg column is dropped and rows follow the first date, not the code. B's undated row adds
    // nothing to its span: March 1 to April 1 at 23:00 is 31 days and 23 hours, counted as 31. C
    // has no date at all, so its dates and its day count stay empty instead of becoming 0.
    EXPECT_EQ(describe(span_table(df)),
              (Rows{{"code", "dminT", "dmaxT", "diff_days"},
                    {"t:A", "d:2024-01-01 00:00:00", "d:2024-02-10 00:00:00", "i:40"},
                    {"t:B", "d:2024-03-01 00:00:00", "d:2024-04-01 23:00:00", "i:31"},
                    {"t:D", "d:2024-05-05 00:00:00", "d:2024-05-05 00:00:00", "i:0"},
                    {"t:C", "-", "-", "-"}}));
}

// The columns also come in the opposite order here, so they have to be found by name.
TEST(SpanTable, WholeDaysRoundDownAndCodesKeepTheirKind) {
    const Table df = table_of({"dos", "code"}, {
                                                   {day(2024, 1, 1, 12), 7},
                                                   {day(2024, 1, 3, 11), 7.0},
                                                   {day(2024, 1, 2), 2.5},
                                                   {day(2024, 1, 2), Cell::boolean(true)},
                                               });
    // 7 and 7.0 are one patient (first cell kept); 1 day 23 hours is 1 day.
    EXPECT_EQ(describe(span_table(df)),
              (Rows{{"code", "dminT", "dmaxT", "diff_days"},
                    {"i:7", "d:2024-01-01 12:00:00", "d:2024-01-03 11:00:00", "i:1"},
                    {"r:2.5", "d:2024-01-02 00:00:00", "d:2024-01-02 00:00:00", "i:0"},
                    {"b:True", "d:2024-01-02 00:00:00", "d:2024-01-02 00:00:00", "i:0"}}));
}

// Y comes first by date. The other three tie and keep their input order Z, 5, A, which sorting by
// text or by kind would change.
TEST(SpanTable, SameFirstDateInOrderOfFirstAppearanceEvenAcrossKinds) {
    const Table df = table_of({"code", "dos"}, {
                                                   {"Z", day(2024, 1, 1)},
                                                   {5, day(2024, 1, 1)},
                                                   {"A", day(2024, 1, 1)},
                                                   {"Y", day(2023, 1, 1)},
                                               });
    const Table agg = span_table(df);
    EXPECT_EQ(describe(agg.column("code")), (std::vector<std::string>{"t:Y", "t:Z", "i:5", "t:A"}));
}

TEST(SpanTable, EmptyTableGivesAnEmptySpanTableWithItsColumns) {
    const Table agg = span_table(table_of({"code", "dos"}, {}));
    EXPECT_EQ(describe(agg), (Rows{{"code", "dminT", "dmaxT", "diff_days"}}));
}

// The last case has both columns, but its date is still text, so it fails with the general Error
// and not for a missing column.
TEST(SpanTable, NeedsCodeAndConvertedDos) {
    EXPECT_THROW(span_table(table_of({"dos"}, {{day(2024, 1, 1)}})), MissingColumnError);
    EXPECT_THROW(span_table(table_of({"code"}, {{"A"}})), MissingColumnError);
    EXPECT_THROW(span_table(table_of({"code", "dos"}, {{"A", "2024-01-01"}})), Error);
}

// Slashed dates are read day first: 05/03/2024 is March 5. The number 45000 is taken as a
// spreadsheet day serial and lands on 2023-03-15.
TEST(StrictDos, ReadsDatesTextsAndSerialsAndKeepsEmptyCells) {
    Table df = table_of({"code", "dos"}, {
                                             {"A", day(2024, 1, 1)},
                                             {"A", "05/03/2024"},
                                             {"A", "2024-03-06"},
                                             {"A", 45000},
                                             {"A", kNone},
                                         });
    convert_dos_strict(df);
    EXPECT_EQ(describe(df.column("dos")),
              (std::vector<std::string>{"d:2024-01-01 00:00:00", "d:2024-03-05 00:00:00",
                                        "d:2024-03-06 00:00:00", "d:2023-03-15 00:00:00", "-"}));
}

TEST(StrictDos, AnUnreadableTextFailsNamingItsRowAndLeavesTheTableAsItWas) {
    Table df = table_of({"code", "dos"}, {{"A", day(2024, 1, 1)}, {"B", "31/02/2024"}});
    // The bad text is in the second data row and is reported as "riga 3", because the heading line
    // counts as row 1.
    try {
        convert_dos_strict(df);
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("riga 3"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("31/02/2024"));
    }
    // The conversion works in place on its argument, so a failure must not leave some cells
    // changed; the bad cell still holds its original text.
    EXPECT_EQ(describe(df.column("dos")),
              (std::vector<std::string>{"d:2024-01-01 00:00:00", "t:31/02/2024"}));
    Table no_dos = table_of({"code"}, {{"A"}});
    EXPECT_THROW(convert_dos_strict(no_dos), MissingColumnError);
}

}  // namespace
}  // namespace rwd
