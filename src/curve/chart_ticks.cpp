/*
 * Turns a span of days into half-yearly axis ticks. Dates become a running month number, on which
 * rounding and stepping are plain integer arithmetic, and each chosen month is turned back into a
 * day for its position and label. The range is clamped before any date is built from it.
 */
#include "curve/chart_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rwd {
namespace {

constexpr std::int64_t kSixMonths = 6;

// Months counted from January of year 0.
std::int64_t month_index(int year, int month) {
    return std::int64_t{year} * 12 + (month - 1);
}

double first_day_of(std::int64_t index) {
    return static_cast<double>(
        days_from_civil(static_cast<int>(index / 12), static_cast<int>(index % 12) + 1, 1));
}

std::int64_t round_up(std::int64_t value, std::int64_t step) {
    return (value + step - 1) / step * step;
}

// Without overflow, whatever the divisor.
std::uint64_t ceil_div(std::uint64_t a, std::uint64_t b) {
    return a == 0 ? 0 : (a - 1) / b + 1;
}

}  // namespace

double chart_days(DateTime t) {
    return static_cast<double>(t.micros()) / static_cast<double>(DateTime::kMicrosPerDay);
}

std::vector<AxisTick> six_monthly_ticks(double lo, double hi, std::size_t max_ticks) {
    // Dates exist from year 1 to year 9999 only.
    lo = std::max(lo, first_day_of(month_index(1, 1)));
    hi = std::min(hi, first_day_of(month_index(10000, 1)) - 1);
    // Written this way round so that a NaN bound also gives no ticks.
    if (!(lo <= hi) || max_ticks == 0)
        return {};
    const DateTime start =
        DateTime::from_micros(static_cast<std::int64_t>(std::floor(lo)) * DateTime::kMicrosPerDay);
    std::int64_t first = round_up(month_index(start.year(), start.month()), kSixMonths);
    // From 10 July the rounded month is July itself, whose first day is already past, so the next
    // January is used.
    if (first_day_of(first) < lo)
        first += kSixMonths;
    std::int64_t last = first;
    while (first_day_of(last + kSixMonths) <= hi)
        last += kSixMonths;
    if (first_day_of(first) > hi)
        return {};

    const auto count = static_cast<std::uint64_t>((last - first) / kSixMonths + 1);
    // 25 candidates with at most 10 allowed give a factor of 3, so a tick every 18 months.
    const auto factor = static_cast<std::int64_t>(ceil_div(count, max_ticks));
    const std::int64_t step = kSixMonths * factor;
    std::vector<AxisTick> ticks;
    for (std::int64_t index = round_up(first, step); index <= last; index += step) {
        const double day = first_day_of(index);
        ticks.push_back(
            {day, DateTime::from_micros(static_cast<std::int64_t>(day) * DateTime::kMicrosPerDay)
                      .format("%d/%m/%Y")});
    }
    return ticks;
}

}  // namespace rwd
