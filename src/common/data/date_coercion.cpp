/*
 * Reads dates and times out of cell text and spreadsheet numbers, then applies that reading to
 * whole columns. A Scanner moves forward through the text and is handed from the date reader to
 * the time reader, so each picks up where the last one stopped. The readers check shape only;
 * whether a day exists in its month is left to DateTime::from_parts. Both column functions go
 * through try_to_datetime cell by cell and differ only in what an unreadable cell leads to.
 */
#include "common/data/date_coercion.h"

#include <string>

#include "common/data/error.h"
#include "common/data/text_utils.h"

namespace rwd {
namespace {

constexpr double kLastSerial = 2958465;  // 9999-12-31

// A cursor over the text that reads fixed runs of digits.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool done() const { return pos_ == text_.size(); }
    // The end of the text reads as '\0', so callers can compare the next character without a
    // bounds check.
    char peek() const { return done() ? '\0' : text_[pos_]; }

    bool accept(char ch) {
        if (peek() != ch)
            return false;
        ++pos_;
        return true;
    }

    // Between min and max digits (as many as there are, up to max).
    std::optional<int> digits(std::size_t min, std::size_t max, std::size_t* count = nullptr) {
        // Digits already read stay consumed when there are too few, so a failed call cannot be
        // retried. The callers ask for at most six digits, which keeps value well inside an int.
        std::size_t n = 0;
        int value = 0;
        while (n < max && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            value = value * 10 + (text_[pos_++] - '0');
            ++n;
        }
        if (n < min)
            return std::nullopt;
        if (count)
            *count = n;
        return value;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

struct Date {
    int year;
    int month;
    int day;
};

std::optional<Date> iso_date(Scanner& s) {
    const auto year = s.digits(4, 4);
    if (!year)
        return std::nullopt;
    const char sep = s.peek();
    // The separator is tested against the allowed ones before accept, because at the end of the
    // text sep is '\0', which accept would match and step past the end. The same sep is required
    // again after the month, so 2024-01/05 fails.
    if ((sep != '-' && sep != '/') || !s.accept(sep))
        return std::nullopt;
    const auto month = s.digits(2, 2);
    if (!month || !s.accept(sep))
        return std::nullopt;
    const auto day = s.digits(2, 2);
    if (!day)
        return std::nullopt;
    return Date{*year, *month, *day};
}

// Reads 5/3/2024 as 5 March. The year needs four digits, so 5/3/24 is refused.
std::optional<Date> day_first_date(Scanner& s) {
    const auto day = s.digits(1, 2);
    const char sep = s.peek();
    if (!day || (sep != '/' && sep != '-' && sep != '.') || !s.accept(sep))
        return std::nullopt;
    const auto month = s.digits(1, 2);
    if (!month || !s.accept(sep))
        return std::nullopt;
    const auto year = s.digits(4, 4);
    if (!year)
        return std::nullopt;
    return Date{*year, *month, *day};
}

// HH:MM, HH:MM:SS or HH:MM:SS.f (1 to 6 fraction digits) up to the end of the
// text, as microseconds since midnight.
std::optional<std::int64_t> time_of_day(Scanner& s) {
    const auto hour = s.digits(2, 2);
    if (!hour || !s.accept(':'))
        return std::nullopt;
    const auto minute = s.digits(2, 2);
    if (!minute)
        return std::nullopt;
    int second = 0;
    int micro = 0;
    if (s.accept(':')) {
        const auto sec = s.digits(2, 2);
        if (!sec)
            return std::nullopt;
        second = *sec;
        if (s.accept('.')) {
            std::size_t n = 0;
            const auto fraction = s.digits(1, 6, &n);
            if (!fraction)
                return std::nullopt;
            micro = *fraction;
            // Scales the fraction to microseconds: ".5" gives micro 5 and n 1, and five
            // multiplications make it 500000.
            for (; n < 6; ++n)
                micro *= 10;
        }
    }
    // Requiring the end of the text also refuses a seventh fraction digit, which digits leaves
    // unread.
    if (!s.done() || *hour > 23 || *minute > 59 || second > 59)
        return std::nullopt;
    // The 64-bit factor matters: 23:59:59 is 86399 seconds, whose microseconds exceed a 32-bit
    // int.
    return ((*hour * 60 + *minute) * 60 + second) * std::int64_t{1'000'000} + micro;
}

}  // namespace

std::optional<DateTime> try_parse_date_text(std::string_view text) {
    text = trim_blanks(text);
    // Four leading digits can only start an ISO date.
    const bool iso = text.find_first_not_of("0123456789") == 4;
    Scanner s(text);
    const std::optional<Date> date = iso ? iso_date(s) : day_first_date(s);
    if (!date)
        return std::nullopt;
    const auto midnight = DateTime::from_parts(date->year, date->month, date->day, 0, 0, 0, 0);
    // One return serves two cases: an impossible date gives the empty value, and a text that ends
    // after the date gives midnight.
    if (!midnight || s.done())
        return midnight;
    if (!s.accept(' ') && !s.accept('T'))
        return std::nullopt;
    const auto time = time_of_day(s);
    if (!time)
        return std::nullopt;
    // The time is always less than a day, so the sum stays on the same date.
    return DateTime::from_micros(midnight->micros() + *time);
}

std::optional<std::int64_t> try_parse_time_of_day(std::string_view text) {
    text = trim_blanks(text);
    Scanner s(text);
    // The result is ignored because the "T" is optional.
    s.accept('T');
    return time_of_day(s);
}

std::optional<DateTime> try_to_datetime(const CellView& cell) {
    switch (cell.kind) {
        case Kind::DateTime:
            return cell.datetime();
        case Kind::Text:
            return try_parse_date_text(cell.text);
        case Kind::Integer:
            if (cell.integer < 1 || cell.integer > kLastSerial)
                return std::nullopt;
            return from_serial(static_cast<double>(cell.integer));
        case Kind::Real:
            // Written as a negated range so that NaN, which fails both comparisons, is refused
            // too.
            if (!(cell.real >= 1 && cell.real <= kLastSerial))
                return std::nullopt;
            return from_serial(cell.real);
        default:
            return std::nullopt;
    }
}

Column coerce_dates(const Column& column) {
    Column out(column.pool());
    out.reserve(column.size());
    for (std::size_t r = 0; r < column.size(); ++r) {
        if (const auto date = try_to_datetime(column.view(r))) {
            out.push_datetime(*date);
        } else {
            // Every input row pushes exactly one cell, which keeps the result aligned with the
            // table's other columns.
            out.push_missing();
        }
    }
    return out;
}

Column to_dates_strict(const Table& table, std::size_t column) {
    const Column& cells = table.column(column);
    Column out(cells.pool());
    out.reserve(cells.size());
    for (std::size_t r = 0; r < cells.size(); ++r) {
        // Missing cells are handled first, because try_to_datetime gives no value for them either
        // and they would end in the error below.
        if (cells.is_missing(r)) {
            out.push_missing();
        } else if (const auto date = try_to_datetime(cells.view(r))) {
            out.push_datetime(*date);
        } else {
            throw Error("valore non leggibile come data nella colonna '" + table.name_text(column) +
                        "', riga " + std::to_string(r + 2) + " del foglio: '" +
                        cell_text(cells.cell(r)) + "'");
        }
    }
    return out;
}

}  // namespace rwd
