/*
 * Converts between calendar dates, spreadsheet serials and a single signed count of microseconds
 * since 1970. Days and time of day are separated by floor division, so instants before 1970 split
 * correctly as well. The calendar getters and format derive their parts from that count on each
 * call, and nothing is cached. from_parts, plus_days and from_serial check their results against
 * the years 1 to 9999, whereas from_micros takes any count as it is.
 */
#include "common/data/datetime.h"

#include <fmt/format.h>
#include <cmath>

namespace rwd {
namespace {

constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

struct Civil {
    int year;
    int month;
    int day;
};

// Howard Hinnant's civil_from_days.
Civil civil_from_days(std::int64_t z) {
    // Moves day zero from 1970-01-01 to 0000-03-01. With years starting in March, the leap day
    // comes last and month lengths follow one formula. For z = 0 this gives era 4, yoe 369, doy
    // 306 and mp 10, hence 1 January 1970.
    z += 719468;
    // Division truncates toward zero, so a negative z is shifted first to land in the era below.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Rounds toward minus infinity where C++ rounds toward zero: one microsecond before 1970 is day
// -1, not day 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The result runs from 0 to kMicrosPerDay - 1, for negative counts too, so the time getters never
// see a negative value.
std::int64_t micros_of_day(std::int64_t micros) {
    return micros - floor_div(micros, DateTime::kMicrosPerDay) * DateTime::kMicrosPerDay;
}

Civil civil_of(std::int64_t micros) {
    return civil_from_days(floor_div(micros, DateTime::kMicrosPerDay));
}

const std::int64_t kMinMicros = days_from_civil(kMinYear, 1, 1) * DateTime::kMicrosPerDay;
// The last microsecond of 9999-12-31, found by stepping back from the first day of year 10000,
// which days_from_civil accepts because it checks no range.
const std::int64_t kMaxMicros = days_from_civil(kMaxYear + 1, 1, 1) * DateTime::kMicrosPerDay - 1;

}  // namespace

std::int64_t days_from_civil(int year, int month, int day) {
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned mp = static_cast<unsigned>(month > 2 ? month - 3 : month + 9);
    // The fraction gives the days before a month counted from March: April (mp 1) gives 31, May
    // (mp 2) gives 61.
    const unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(day) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool is_valid_date(int year, int month, int day) {
    // The month must be checked before it indexes kDays below.
    if (year < kMinYear || year > kMaxYear || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

std::optional<DateTime> DateTime::from_parts(int year, int month, int day, int hour, int minute,
                                             int second, int microsecond) {
    if (!is_valid_date(year, month, day))
        return std::nullopt;
    // A second of 60 is refused, so leap seconds cannot be represented.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        microsecond < 0 || microsecond > 999'999) {
        return std::nullopt;
    }
    const std::int64_t seconds = (static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second;
    return DateTime(days_from_civil(year, month, day) * kMicrosPerDay + seconds * kMicrosPerSecond +
                    microsecond);
}

int DateTime::year() const {
    return civil_of(micros_).year;
}
int DateTime::month() const {
    return civil_of(micros_).month;
}
int DateTime::day() const {
    return civil_of(micros_).day;
}
int DateTime::hour() const {
    return static_cast<int>(micros_of_day(micros_) / (3600 * kMicrosPerSecond));
}
int DateTime::minute() const {
    return static_cast<int>(micros_of_day(micros_) / (60 * kMicrosPerSecond) % 60);
}
int DateTime::second() const {
    return static_cast<int>(micros_of_day(micros_) / kMicrosPerSecond % 60);
}
int DateTime::microsecond() const {
    return static_cast<int>(micros_of_day(micros_) % kMicrosPerSecond);
}
bool DateTime::has_time_of_day() const {
    return micros_of_day(micros_) != 0;
}

DateTime DateTime::date_only() const {
    return DateTime(micros_ - micros_of_day(micros_));
}

std::optional<DateTime> DateTime::plus_days(double days) const {
    const double delta = std::round(days * static_cast<double>(kMicrosPerDay));
    // Catches NaN and infinite input, and bounds delta before the cast, which is undefined for a
    // double outside the int64 range. The whole span of years 1 to 9999 is about 3.2e17
    // microseconds, so no delta between two dates in range is lost.
    if (!std::isfinite(delta) || std::fabs(delta) > 4e17)
        return std::nullopt;
    const std::int64_t result = micros_ + static_cast<std::int64_t>(delta);
    if (result < kMinMicros || result > kMaxMicros)
        return std::nullopt;
    return DateTime(result);
}

std::string DateTime::format(std::string_view pattern) const {
    const Civil c = civil_of(micros_);
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A lone % at the end of the pattern has no letter after it and is copied as it is.
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        switch (pattern[++i]) {
            case 'Y':
                fmt::format_to(std::back_inserter(out), "{:04d}", c.year);
                break;
            case 'm':
                fmt::format_to(std::back_inserter(out), "{:02d}", c.month);
                break;
            case 'd':
                fmt::format_to(std::back_inserter(out), "{:02d}", c.day);
                break;
            case 'H':
                fmt::format_to(std::back_inserter(out), "{:02d}", hour());
                break;
            case 'M':
                fmt::format_to(std::back_inserter(out), "{:02d}", minute());
                break;
            case 'S':
                fmt::format_to(std::back_inserter(out), "{:02d}", second());
                break;
            case 'f':
                fmt::format_to(std::back_inserter(out), "{:06d}", microsecond());
                break;
            case '%':
                out += '%';
                break;
            default:
                // An unknown code keeps its percent sign, so "%q" comes out as "%q".
                out += '%';
                out += pattern[i];
        }
    }
    return out;
}

std::string DateTime::to_string() const {
    return format(microsecond() != 0 ? "%Y-%m-%d %H:%M:%S.%f" : "%Y-%m-%d %H:%M:%S");
}

std::int64_t floor_days_between(DateTime a, DateTime b) {
    return floor_div(b.micros() - a.micros(), DateTime::kMicrosPerDay);
}

double seconds_between(DateTime a, DateTime b) {
    const std::int64_t d = b.micros() - a.micros();
    // Whole seconds and remainder are converted separately, and both carry the sign of d: -1.5
    // seconds becomes -1 plus -0.5.
    return static_cast<double>(d / DateTime::kMicrosPerSecond) +
           static_cast<double>(d % DateTime::kMicrosPerSecond) / 1e6;
}

}  // namespace rwd

namespace rwd {

std::optional<DateTime> from_serial(double serial, bool date1904) {
    // Refusing NaN and huge values here keeps the integer casts below in range.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466.0)
        return std::nullopt;
    double day = std::floor(serial);
    const double fraction = serial - day;
    // Most serials are whole days: no rounding call for them.
    const auto millis = fraction == 0
                            ? std::int64_t{0}
                            : static_cast<std::int64_t>(std::round(fraction * 86'400'000.0));
    static const std::int64_t kEpoch1904 = days_from_civil(1904, 1, 1);
    static const std::int64_t kEpoch1900 = days_from_civil(1899, 12, 30);
    std::int64_t epoch_days;
    if (date1904) {
        epoch_days = kEpoch1904;
    } else {
        epoch_days = kEpoch1900;
        // Serial 1 becomes day 2 after 1899-12-30, which is 1 January 1900. Serials 59 and 60 both
        // land on 28 February.
        if (serial < 60)
            day += 1;
    }
    const std::int64_t micros =
        (epoch_days + static_cast<std::int64_t>(day)) * DateTime::kMicrosPerDay + millis * 1000;
    // Rounding can carry the time to a full 86,400,000 milliseconds, which moves the result to the
    // next midnight. For 2958465.999999999 that is in year 10000, past the check on serial above.
    if (micros > kMaxMicros)
        return std::nullopt;
    return DateTime::from_micros(micros);
}

}  // namespace rwd
