/*
 * Decides whether a whole field is a number or a date, and gives no value as soon as one part does
 * not fit. The date side walks the field with a single position that read_digits and expect move
 * forward, so each part starts where the one before it ended, and read_time takes what follows the
 * date. The number side checks the shape of the field itself before a converter sees it, so that
 * no looser spelling gets through.
 */
#include "common/data/csv/csv_values.h"

#include <fast_float/fast_float.h>

#include "common/data/datetime.h"
#include "common/data/xlsx/number_literal.h"

namespace rwd::csv {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads 1 to `most` digits at `pos`; no value when none is there.
std::optional<int> read_digits(std::string_view s, std::size_t& pos, std::size_t least,
                               std::size_t most) {
    int value = 0;
    std::size_t count = 0;
    while (pos < s.size() && count < most && is_digit(s[pos])) {
        value = value * 10 + (s[pos] - '0');
        ++pos;
        ++count;
    }
    // A digit left over after `most` refuses the whole part instead of leaving it to the caller:
    // "123" is no day of two digits.
    if (count < least || (pos < s.size() && is_digit(s[pos])))
        return std::nullopt;
    return value;
}

// Steps past `c` when it is there; otherwise `pos` stays where it was.
bool expect(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c)
        return false;
    ++pos;
    return true;
}

// "HH:MM", "HH:MM:SS" or "HH:MM:SS.f" (1 to 6 digits) from `pos` to the end.
std::optional<std::int64_t> read_time(std::string_view s, std::size_t pos) {
    // The hour may have one digit, minutes and seconds must have two: "9:05" is read, "9:5" is
    // not.
    const auto hour = read_digits(s, pos, 1, 2);
    if (!hour || !expect(s, pos, ':'))
        return std::nullopt;
    const auto minute = read_digits(s, pos, 2, 2);
    if (!minute)
        return std::nullopt;
    int second = 0;
    std::int64_t micros = 0;
    if (pos < s.size()) {
        if (!expect(s, pos, ':'))
            return std::nullopt;
        const auto sec = read_digits(s, pos, 2, 2);
        if (!sec)
            return std::nullopt;
        second = *sec;
        if (pos < s.size()) {
            if (!expect(s, pos, '.'))
                return std::nullopt;
            const std::size_t first = pos;
            const auto fraction = read_digits(s, pos, 1, 6);
            if (!fraction || pos != s.size())
                return std::nullopt;
            micros = *fraction;
            // Scales the digits up to microseconds: ".5" reads as 5 with one digit, and five
            // multiplications make it 500000.
            for (std::size_t d = pos - first; d < 6; ++d)
                micros *= 10;
        }
    }
    // "24:00" and a second of 60 have no value.
    if (*hour > 23 || *minute > 59 || second > 59)
        return std::nullopt;
    return ((*hour * 60 + *minute) * 60 + second) * DateTime::kMicrosPerSecond + micros;
}

bool leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// `month` must lie in 1 to 12, since it indexes the table; the caller tests that first.
int days_in_month(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<CsvNumber> parse_csv_number(std::string_view field, char decimal) {
    const std::size_t n = field.size();
    std::size_t pos = field.starts_with('-') ? 1 : 0;
    const std::size_t digits_start = pos;
    while (pos < n && is_digit(field[pos]))
        ++pos;
    const std::size_t integer_digits = pos - digits_start;
    if (integer_digits == 0)
        return std::nullopt;
    CsvNumber number;
    // The sign is not counted: "007" and "-007" are marked, "0" and "0,5" are not.
    number.leading_zero = integer_digits > 1 && field[digits_start] == '0';
    if (pos == n) {
        // The sign goes along with the digits. When this gives no value the field is not tried
        // again as a real, which would round it.
        const auto integer = xlsx::try_integer_literal(field);
        if (!integer)
            return std::nullopt;
        number.integer_value = *integer;
        return number;
    }
    // With a decimal comma "1.234,5" stops at the dot and is refused here.
    if (field[pos] != decimal)
        return std::nullopt;
    const std::size_t fraction_start = ++pos;
    while (pos < n && is_digit(field[pos]))
        ++pos;
    // Refuses "12,", where no digit follows the separator, and "1,2,3", where something follows
    // the fraction.
    if (pos != n || pos == fraction_start)
        return std::nullopt;
    const fast_float::parse_options options{fast_float::chars_format::fixed, decimal};
    const auto result =
        fast_float::from_chars_advanced(field.data(), field.data() + n, number.real_value, options);
    if (result.ec != std::errc() || result.ptr != field.data() + n)
        return std::nullopt;
    // Set even when the fraction is zero: "1,0" is the real 1, not an integer.
    number.integer = false;
    return number;
}

std::optional<std::int64_t> parse_csv_date(std::string_view field, CsvDateFormat format) {
    std::size_t pos = 0;
    std::optional<int> year, month, day;
    switch (format) {
        case CsvDateFormat::None:
            return std::nullopt;
        case CsvDateFormat::DayMonthYearSlash:
        case CsvDateFormat::DayMonthYearDash: {
            const char mark = format == CsvDateFormat::DayMonthYearSlash ? '/' : '-';
            day = read_digits(field, pos, 1, 2);
            if (!day || !expect(field, pos, mark))
                return std::nullopt;
            month = read_digits(field, pos, 1, 2);
            if (!month || !expect(field, pos, mark))
                return std::nullopt;
            // A missing last part is caught by the test after the switch, which both orders share.
            year = read_digits(field, pos, 4, 4);
            break;
        }
        case CsvDateFormat::YearMonthDay:
            year = read_digits(field, pos, 4, 4);
            if (!year || !expect(field, pos, '-'))
                return std::nullopt;
            month = read_digits(field, pos, 1, 2);
            if (!month || !expect(field, pos, '-'))
                return std::nullopt;
            day = read_digits(field, pos, 1, 2);
            break;
    }
    // The order of the tests matters: the month is known to be in range before days_in_month is
    // called. 29/02/2024 passes, 29/02/2023 and 29/02/1900 do not.
    if (!year || !month || !day || *year < 1 || *month < 1 || *month > 12 || *day < 1 ||
        *day > days_in_month(*year, *month)) {
        return std::nullopt;
    }
    std::int64_t time = 0;
    // Whatever follows the date must be a time, so a trailing blank alone leaves the field without
    // a value.
    if (pos < field.size()) {
        if (field[pos] != ' ' && field[pos] != 'T')
            return std::nullopt;
        const auto read = read_time(field, pos + 1);
        if (!read)
            return std::nullopt;
        time = *read;
    }
    // The time always counts forward from midnight, before 1970 too: 31/12/1969 23:00 is minus one
    // day plus 23 hours, one hour before zero.
    return days_from_civil(*year, *month, *day) * DateTime::kMicrosPerDay + time;
}

}  // namespace rwd::csv
