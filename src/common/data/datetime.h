#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rwd {

// A calendar date and time of day without time zone, held as microseconds
// since 1970-01-01 00:00 (proleptic Gregorian calendar).
class DateTime {
public:
    static constexpr std::int64_t kMicrosPerSecond = 1'000'000;
    static constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

    constexpr DateTime() = default;
    static constexpr DateTime from_micros(std::int64_t micros) { return DateTime(micros); }

    // Fails (no value) on an impossible date or time; microsecond in [0, 999999].
    static std::optional<DateTime> from_parts(int year, int month, int day, int hour = 0,
                                              int minute = 0, int second = 0,
                                              int microsecond = 0);

    constexpr std::int64_t micros() const { return micros_; }

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int microsecond() const;
    bool has_time_of_day() const;

    // Midnight of the same day.
    DateTime date_only() const;

    // Adds a real number of days (28.5 adds 28 days and 12 hours), rounded to the microsecond.
    // Fails when the result leaves the years 1..9999.
    std::optional<DateTime> plus_days(double days) const;

    // strftime-style: %Y %m %d %H %M %S %f and %%; anything else is copied.
    std::string format(std::string_view pattern) const;

    // "YYYY-MM-DD HH:MM:SS", with ".ffffff" only when there is a fraction of a second.
    std::string to_string() const;

    constexpr auto operator<=>(const DateTime&) const = default;

private:
    constexpr explicit DateTime(std::int64_t micros) : micros_(micros) {}
    std::int64_t micros_ = 0;
};

// Whole days from a to b, rounded down (also for negative spans).
std::int64_t floor_days_between(DateTime a, DateTime b);

// Seconds from a to b, as a real.
double seconds_between(DateTime a, DateTime b);

// Days since 1970-01-01 of a civil date (no range check).
std::int64_t days_from_civil(int year, int month, int day);

bool is_valid_date(int year, int month, int day);

}  // namespace rwd

namespace rwd {

// A spreadsheet serial date (days, the fraction giving the time of day, rounded
// to the millisecond). In the 1900 system serials below 60 count from
// 1899-12-31 and later ones from 1899-12-30, so the fictitious 29 February 1900
// (serial 60) reads as 28 February; the 1904 system counts from 1904-01-01.
// No value for negative serials or dates past 9999-12-31.
std::optional<DateTime> from_serial(double serial, bool date1904 = false);

}  // namespace rwd
