/*
 * Checks how texts and cells are read as dates. Date texts and bare times of day go through two
 * parsers that give an empty optional when they cannot read the input. A single cell is then
 * converted according to its kind, with numbers taken as serial days. On whole columns the two
 * functions differ in what they do with an unreadable value: coerce_dates makes it missing, while
 * to_dates_strict throws and names the cell.
 */
#include "common/data/date_coercion.h"

#include <gtest/gtest.h>

#include "common/data/error.h"
#include "table_literal.h"

namespace rwd {
namespace {

// A default-built Cell is a missing value, shown by describe as "-".
const Cell kNone;

// Turns an empty result into a word, so accepted and refused texts can be compared the same way.
std::string parsed(std::string_view text) {
    const auto d = try_parse_date_text(text);
    return d ? d->to_string() : "unreadable";
}

TEST(DateText, AcceptedForms) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"2024-01-05", "2024-01-05 00:00:00"},
        {"2024/01/05", "2024-01-05 00:00:00"},
        {"  2024-01-05\t", "2024-01-05 00:00:00"},
        {"2024-02-29", "2024-02-29 00:00:00"},
        {"2024-01-05 13:45", "2024-01-05 13:45:00"},
        {"2024-01-05T13:45:07", "2024-01-05 13:45:07"},
        {"2024-01-05 00:00:00.5", "2024-01-05 00:00:00.500000"},
        {"2024-01-05 23:59:59.123456", "2024-01-05 23:59:59.123456"},
        {"5/1/2024", "2024-01-05 00:00:00"},
        {"05/01/2024", "2024-01-05 00:00:00"},
        {"5-1-2024", "2024-01-05 00:00:00"},
        {"31.12.1999", "1999-12-31 00:00:00"},
        {"1/2/2024 08:30", "2024-02-01 08:30:00"},
        {"1.2.2024T08:30:15.25", "2024-02-01 08:30:15.250000"},
        {"29/02/2000", "2000-02-29 00:00:00"},
        {"01/01/0001", "0001-01-01 00:00:00"},
        {"9999-12-31 23:59:59.999999", "9999-12-31 23:59:59.999999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.text), c.expected) << c.text;
}

// Near misses of the accepted forms: two different separators in one date, dots with the year
// first, a two-digit year, days the calendar lacks (1900 was no leap year), two spaces or a small
// t before the time, a one-digit hour, and an empty or seven-digit fraction. The last case starts
// with a full-width digit, which is not ASCII.
TEST(DateText, RefusedForms) {
    const char* cases[] = {
        "",
        "abc",
        "45292",
        "2024-1-5",
        "2024-01/05",
        "2024.01.05",
        "24-01-05",
        "5/1/24",
        "5/1-2024",
        "123/1/2024",
        "31/02/2024",
        "29/02/2023",
        "29/02/1900",
        "2024-13-01",
        "0000-01-01",
        "2024-01-00",
        "2024-01-05x",
        "2024-01-05  13:45",
        "2024-01-05 9:30",
        "2024-01-05 24:00",
        "2024-01-05 12:60",
        "2024-01-05 12:00:60",
        "2024-01-05 12:00:00.",
        "2024-01-05 12:00:00.1234567",
        "2024-01-05 12",
        "2024-01-05t12:00",
        "20240105",
        "2024-01-05 12:00:00Z",
        "+2024-01-05",
        "１/1/2024",
    };
    for (const char* text : cases)
        EXPECT_EQ(parsed(text), "unreadable") << text;
}

// Microseconds since midnight as "HH:MM:SS.ffffff", or "unreadable".
std::string time_parsed(std::string_view text) {
    // The value is less than one day, so from_micros yields some date with the right time, and the
    // pattern prints only the time.
    const auto micros = try_parse_time_of_day(text);
    return micros ? DateTime::from_micros(*micros).format("%H:%M:%S.%f") : "unreadable";
}

// Blanks around the text and one leading T are allowed. The limits are those of a time after a
// date: 24:00, 12:60 and a one-digit hour are refused.
TEST(TimeOfDayText, ReadsTheTimeFormsOfDatesAlone) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"10:10:10", "10:10:10.000000"},
        {" T10:10:10.25\n", "10:10:10.250000"},
        {"00:00", "00:00:00.000000"},
        {"23:59:59.999999", "23:59:59.999999"},
        {"24:00", "unreadable"},
        {"12:60", "unreadable"},
        {"12:00:60", "unreadable"},
        {"9:30", "unreadable"},
        {"12", "unreadable"},
        {"12:00:00.1234567", "unreadable"},
        {"12:00:00Z", "unreadable"},
        {"TT12:00", "unreadable"},
        {"2024-01-05 12:00", "unreadable"},
        {"", "unreadable"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(time_parsed(c.text), c.expected) << c.text;
}

// Numbers count from 1 up to 2958465 (31 December 9999), both included. The bounds apply to the
// whole value, so 0.99 and 2958465.5 are refused, while 45292.5 is noon of its day. The same
// digits held as text are no serial, and a boolean is not taken for 1.
TEST(DateCell, NumbersAreSerialDaysOthersByKind) {
    const DateTime jan5 = *DateTime::from_parts(2024, 1, 5, 6);
    const struct {
        Cell cell;
        const char* expected;
    } cases[] = {
        {Cell(45292), "2024-01-01 00:00:00"},
        {Cell(45292.5), "2024-01-01 12:00:00"},
        {Cell(1), "1900-01-01 00:00:00"},
        {Cell(1.0), "1900-01-01 00:00:00"},
        {Cell(61), "1900-03-01 00:00:00"},
        {Cell(2958465), "9999-12-31 00:00:00"},
        {Cell(0), "unreadable"},
        {Cell(0.99), "unreadable"},
        {Cell(-1), "unreadable"},
        {Cell(2958466), "unreadable"},
        {Cell(2958465.5), "unreadable"},
        {Cell(std::numeric_limits<double>::infinity()), "unreadable"},
        {Cell(jan5), "2024-01-05 06:00:00"},
        {Cell(" 05/01/2024 "), "2024-01-05 00:00:00"},
        {Cell("45292"), "unreadable"},
        {Cell::boolean(true), "unreadable"},
        {kNone, "unreadable"},
    };
    for (const auto& c : cases) {
        const auto d = try_to_datetime(view_of(c.cell));
        EXPECT_EQ(d ? d->to_string() : "unreadable", c.expected) << cell_text(c.cell);
    }
}

TEST(CoerceDates, UnreadableBecomesMissing) {
    // Five cells go in and five come out, so the result still lines up with the rows of its table.
    const Column c = column_of({"2024-01-05", "abc", kNone, 45292, Cell::boolean(false)});
    EXPECT_EQ(describe(coerce_dates(c)),
              (std::vector<std::string>{"d:2024-01-05 00:00:00", "-", "-", "d:2024-01-01 00:00:00",
                                        "-"}));
}

TEST(DatesStrict, MissingStaysAndTheFirstUnreadableCellIsNamed) {
    const Table ok = table_of({"x", "dos"}, {{1, "05/01/2024"}, {2, kNone}});
    EXPECT_EQ(describe(to_dates_strict(ok, 1)),
              (std::vector<std::string>{"d:2024-01-05 00:00:00", "-"}));
    // The missing cell in the second data row is passed over, and "abc" in the third is reported
    // as sheet row 4 because the header is row 1. The error stops there, so "zzz" is not
    // mentioned.
    const Table bad = table_of({"dos"}, {{"2024-01-05"}, {kNone}, {"abc"}, {true}, {"zzz"}});
    try {
        to_dates_strict(bad, 0);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(
            e.what(),
            "valore non leggibile come data nella colonna 'dos', riga 4 del foglio: 'abc'");
    }
    const Table boolean = table_of({"d"}, {{Cell::boolean(true)}});
    EXPECT_THROW(to_dates_strict(boolean, 0), Error);
}

}  // namespace
}  // namespace rwd
