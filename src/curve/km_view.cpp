#include "curve/km_view.h"

#include <fmt/format.h>

#include <algorithm>

namespace rwd {
namespace {

constexpr double kRangeMargin = 0.02;

std::string months_text(const std::optional<double>& months) {
    return months ? fmt::format("{:.1f}", *months) : "n.r.";
}

std::string percent_text(const std::optional<double>& survival) {
    return survival ? fmt::format("{:.1f}%", *survival * 100) : "n.d.";
}

}  // namespace

std::string km_title(long long gapTTD) {
    return fmt::format("Kaplan–Meier (gap={})", gapTTD);
}

std::string km_counts_line(const KaplanMeier& km) {
    return fmt::format("Pazienti: {} · Eventi: {} · Censurati: {} · Esclusi (senza date): {}", km.n,
                       km.events, km.censored, km.excluded);
}

std::optional<std::string> km_none_censored_note(const KaplanMeier& km) {
    if (km.n == 0 || km.censored > 0)
        return std::nullopt;
    return "Nessun paziente censurato: la data di chiusura cade dopo l'ultima dispensazione più "
           "il gap di ogni paziente, quindi tutti risultano interrotti.";
}

std::string km_median_line(const KmMedian& median) {
    return fmt::format("Mediana TTD: {} mesi (IC 95%: {}–{})", months_text(median.months),
                       months_text(median.lower), months_text(median.upper));
}

std::vector<std::array<std::string, 8>> sweep_rows_text(const std::vector<SweepRow>& rows) {
    std::vector<std::array<std::string, 8>> texts;
    for (const SweepRow& row : rows) {
        texts.push_back({fmt::format("{}", row.gap), fmt::format("{}", row.n),
                         fmt::format("{}", row.events), months_text(row.median.months),
                         months_text(row.median.lower) + "–" + months_text(row.median.upper),
                         percent_text(row.s6), percent_text(row.s12), percent_text(row.s24)});
    }
    return texts;
}

KmChart km_chart(const KaplanMeier& km) {
    KmChart chart;
    chart.step_x.push_back(0);
    chart.step_y.push_back(1);
    std::optional<std::size_t> last_band;
    for (std::size_t i = 0; i < km.curve.size(); ++i) {
        const KmStep& step = km.curve[i];
        const double survival = step.value.survival.value_or(1);
        chart.step_x.push_back(step.time);
        chart.step_y.push_back(survival);
        if (step.censored > 0) {
            chart.censor_x.push_back(step.time);
            chart.censor_y.push_back(survival);
        }
        if (step.value.lower && step.value.upper) {
            chart.band_x.push_back(step.time);
            chart.band_lower.push_back(*step.value.lower);
            chart.band_upper.push_back(*step.value.upper);
            last_band = i;
        }
    }
    // The band holds its last limits until the curve moves on (to 0, or its end).
    if (last_band && *last_band + 1 < km.curve.size()) {
        chart.band_x.push_back(km.curve[*last_band + 1].time);
        chart.band_lower.push_back(chart.band_lower.back());
        chart.band_upper.push_back(chart.band_upper.back());
    }
    chart.median = km.median.months;

    for (const KmMark& mark : km.marks) {
        chart.ticks.push_back(mark.month);
        chart.tick_labels.push_back(fmt::format("{}", mark.month));
        chart.at_risk_labels.push_back(fmt::format("{}", mark.at_risk));
    }
    // Up to the first mark past the last time, so the last tick closes the plot.
    const double last = km.curve.empty() ? 0 : km.curve.back().time;
    double end = last;
    for (const int month : KM_MARKS) {
        if (month > 0 && month >= last) {
            end = month;
            break;
        }
    }
    chart.x_range = {-kRangeMargin * end, end * (1 + kRangeMargin)};
    return chart;
}

}  // namespace rwd
