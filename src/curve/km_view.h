#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "curve/gap_sweep.h"
#include "curve/kaplan_meier.h"

namespace rwd {

// The title of the Kaplan–Meier window of a run.
std::string km_title(long long gapTTD);

// "Pazienti: {n} · Eventi: {events} · Censurati: {censored} · Esclusi (senza date): {excluded}"
std::string km_counts_line(const KaplanMeier& km);

// Said beside the counts when patients were estimated and none is censored: the closing
// date lies after every patient's last dispensing plus the gap, so the curve falls to 0
// by construction. Nothing otherwise.
std::optional<std::string> km_none_censored_note(const KaplanMeier& km);

// "Mediana TTD: {m} mesi (IC 95%: {lower}–{upper})", one decimal, "n.r." where not reached.
std::string km_median_line(const KmMedian& median);

// The headings and texts of the sweep table: gap, N, events, median, "lower–upper", and
// S(6), S(12), S(24) as percentages with one decimal ("n.d." without patients).
inline constexpr std::array<const char*, 8> kSweepHeadings = {
    "Gap (giorni)", "N", "Eventi", "Mediana (mesi)", "IC 95%", "S(6)", "S(12)", "S(24)"};
std::vector<std::array<std::string, 8>> sweep_rows_text(const std::vector<SweepRow>& rows);

// What the chart draws, in months and probabilities.
struct KmChart {
    // S(t) as a step line that holds each value until the next point, from (0, 1).
    std::vector<double> step_x, step_y;
    // The 95 % band over the steps that have limits, held like the curve.
    std::vector<double> band_x, band_lower, band_upper;
    // A "+" on the curve at every time with censorings.
    std::vector<double> censor_x, censor_y;
    std::optional<double> median;
    // Ticks at the marks inside the x range, with the numbers at risk below them.
    std::vector<double> ticks;
    std::vector<std::string> tick_labels, at_risk_labels;
    std::pair<double, double> x_range{0, 1};
};
KmChart km_chart(const KaplanMeier& km);

}  // namespace rwd
