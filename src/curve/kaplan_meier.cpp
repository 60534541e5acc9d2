#include "curve/kaplan_meier.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "curve/ttd_columns.h"

namespace rwd {
namespace {

// A product of factors can land a hair above a value it equals exactly (0.5000000000000001).
constexpr double kHalfTolerance = 1e-9;

bool at_most_half(const std::optional<double>& value) {
    return value && *value <= 0.5 + kHalfTolerance;
}

KmValue with_limits(double survival, double greenwood) {
    if (survival == 1.0 || survival == 0.0)
        return {survival, std::nullopt, std::nullopt};
    const double w = std::sqrt(greenwood) / std::abs(std::log(survival));
    return {survival, std::pow(survival, std::exp(kKmZ * w)),
            std::pow(survival, std::exp(-kKmZ * w))};
}

// The first time at which the chosen value is at most one half.
std::optional<double> first_time_at_half(const std::vector<KmStep>& curve,
                                         std::optional<double> KmValue::*member) {
    for (const KmStep& step : curve) {
        if (at_most_half(step.value.*member))
            return step.time;
    }
    return std::nullopt;
}

}  // namespace

void push_figure(Column& column, const std::optional<double>& value) {
    if (value)
        column.push_real(*value);
    else
        column.push_missing();
}

KaplanMeier kaplan_meier(const Table& df_calc) {
    const Column& duration = df_calc.column(ttd_columns::durata_mesi);
    const Column& flag = df_calc.column(ttd_columns::xKM);
    KaplanMeier km;
    // Events sort before censorings at the same time: (time, censored?) ascending.
    std::vector<std::pair<double, bool>> patients;
    patients.reserve(df_calc.row_count());
    for (std::size_t r = 0; r < df_calc.row_count(); ++r) {
        if (duration.is_missing(r) || flag.is_missing(r)) {
            ++km.excluded;
            continue;
        }
        const bool event = flag.integer(r) == 1;
        patients.emplace_back(duration.real(r), !event);
        ++(event ? km.events : km.censored);
    }
    km.n = static_cast<std::int64_t>(patients.size());
    std::sort(patients.begin(), patients.end());

    double survival = 1.0;
    double greenwood = 0.0;
    std::int64_t at_risk = km.n;
    for (std::size_t i = 0; i < patients.size();) {
        KmStep step{patients[i].first, at_risk, 0, 0, {}};
        for (; i < patients.size() && patients[i].first == step.time; ++i)
            ++(patients[i].second ? step.censored : step.events);
        if (step.events > 0) {
            const auto n = static_cast<double>(at_risk);
            const auto d = static_cast<double>(step.events);
            survival *= 1 - d / n;
            if (at_risk > step.events)
                greenwood += d / (n * (n - d));
        }
        step.value = with_limits(survival, greenwood);
        at_risk -= step.events + step.censored;
        km.curve.push_back(step);
    }

    km.median = {first_time_at_half(km.curve, &KmValue::survival),
                 first_time_at_half(km.curve, &KmValue::lower),
                 first_time_at_half(km.curve, &KmValue::upper)};

    std::size_t before = 0, through = 0;  // steps before the mark, and up to it
    std::int64_t gone = 0, events_cum = 0;
    for (const int month : KM_MARKS) {
        for (; before < km.curve.size() && km.curve[before].time < month; ++before)
            gone += km.curve[before].events + km.curve[before].censored;
        for (; through < km.curve.size() && km.curve[through].time <= month; ++through)
            events_cum += km.curve[through].events;
        km.marks.push_back({month, km.n - gone, events_cum, km_value_at(km, month)});
    }
    return km;
}

KmValue km_value_at(const KaplanMeier& km, double t) {
    if (km.n == 0)
        return {};
    const auto after =
        std::upper_bound(km.curve.begin(), km.curve.end(), t,
                         [](double time, const KmStep& step) { return time < step.time; });
    if (after == km.curve.begin())
        return {1.0, std::nullopt, std::nullopt};
    return std::prev(after)->value;
}

Table km_curve_table(const KaplanMeier& km) {
    Table table;
    Column time = table.new_column(), at_risk = table.new_column(), events = table.new_column(),
           censored = table.new_column(), survival = table.new_column(), lower = table.new_column(),
           upper = table.new_column();
    for (const KmStep& step : km.curve) {
        time.push_real(step.time);
        at_risk.push_integer(step.at_risk);
        events.push_integer(step.events);
        censored.push_integer(step.censored);
        push_figure(survival, step.value.survival);
        push_figure(lower, step.value.lower);
        push_figure(upper, step.value.upper);
    }
    table.add_column(Cell("time"), std::move(time));
    table.add_column(Cell("at_risk"), std::move(at_risk));
    table.add_column(Cell("events"), std::move(events));
    table.add_column(Cell("censored"), std::move(censored));
    table.add_column(Cell("survival"), std::move(survival));
    table.add_column(Cell("lower"), std::move(lower));
    table.add_column(Cell("upper"), std::move(upper));
    return table;
}

Table km_marks_table(const KaplanMeier& km) {
    Table table;
    Column month = table.new_column(), at_risk = table.new_column(),
           events_cum = table.new_column(), survival = table.new_column(),
           lower = table.new_column(), upper = table.new_column();
    for (const KmMark& mark : km.marks) {
        month.push_integer(mark.month);
        at_risk.push_integer(mark.at_risk);
        events_cum.push_integer(mark.events_cum);
        push_figure(survival, mark.value.survival);
        push_figure(lower, mark.value.lower);
        push_figure(upper, mark.value.upper);
    }
    table.add_column(Cell("month"), std::move(month));
    table.add_column(Cell("at_risk"), std::move(at_risk));
    table.add_column(Cell("events_cum"), std::move(events_cum));
    table.add_column(Cell("survival"), std::move(survival));
    table.add_column(Cell("lower"), std::move(lower));
    table.add_column(Cell("upper"), std::move(upper));
    return table;
}

}  // namespace rwd
