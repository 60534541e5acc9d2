#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/data/table.h"

namespace rwd {

// Two-sided 95 % normal quantile of the pointwise limits.
inline constexpr double kKmZ = 1.959963984540054;

// Months at which the curve is read off: numbers at risk, cumulative events, S(m).
inline constexpr std::array<int, 9> KM_MARKS = {0, 3, 6, 12, 24, 36, 48, 60, 72};

// S(t) with its 95 % limits; the limits are missing where S is 1 or 0.
struct KmValue {
    std::optional<double> survival;
    std::optional<double> lower;
    std::optional<double> upper;
};

// One distinct time of the estimate.
struct KmStep {
    double time = 0;  // months
    std::int64_t at_risk = 0;
    std::int64_t events = 0;
    std::int64_t censored = 0;
    KmValue value;
};

// The median time and its 95 % limits; missing when never reached.
struct KmMedian {
    std::optional<double> months;
    std::optional<double> lower;
    std::optional<double> upper;
};

struct KmMark {
    int month = 0;
    std::int64_t at_risk = 0;     // patients with time >= month
    std::int64_t events_cum = 0;  // events at times <= month
    KmValue value;
};

// The product-limit estimate of treatment persistence.
struct KaplanMeier {
    std::int64_t n = 0;  // patients in the estimate: events + censored
    std::int64_t events = 0;
    std::int64_t censored = 0;
    std::int64_t excluded = 0;  // patients without a duration
    std::vector<KmStep> curve;  // one step per distinct time, ascending
    KmMedian median;
    std::vector<KmMark> marks;  // one per KM_MARKS entry
};

// Estimates S(t) from a per-patient TTD table: time `durata_mesi`, event `xKM` = 1, censored
// `xKM` = 0. Rows missing either are excluded. At a time with events and censorings the events
// come first; Greenwood's variance gives log-log limits. With no patients S is missing.
KaplanMeier kaplan_meier(const Table& df_calc);

// S and its limits at time t: right-continuous, keeping the last value past the last time,
// 1 before the first. Missing when the estimate has no patients.
KmValue km_value_at(const KaplanMeier& km, double t);

// Appends a figure of an estimate: a real, or a missing cell where there is none.
void push_figure(Column& column, const std::optional<double>& value);

// The tables of an estimate, as the command line prints them.
// time, at_risk, events, censored, survival, lower, upper
Table km_curve_table(const KaplanMeier& km);
// month, at_risk, events_cum, survival, lower, upper
Table km_marks_table(const KaplanMeier& km);

}  // namespace rwd
