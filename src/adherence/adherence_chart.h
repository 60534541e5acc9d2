#pragma once

#include <optional>
#include <string>
#include <vector>

#include "adherence/adherence_summary.h"

namespace rwd {

// What the adherence chart shows, as plain numbers and texts.
struct AdherenceChart {
    // Codes ordered by `pers` ascending (equal `pers` keep ascending code order).
    std::vector<std::string> codes;
    // Per-code simple mean PDC; none where the code has no PDC (no bar, place kept).
    std::vector<std::optional<double>> pdc_bars;
    std::vector<double> pers;
    // Heights of the three "Avg" lines: the overall means over rows.
    RatioMeans average_lines;
    // More than 10 codes: labels rotated by 90 degrees in size 8.
    bool rotate_labels = false;
};

inline constexpr double kAdherenceAxisTop = 1.2;
inline constexpr int kAdherenceRotateAbove = 10;

// The chart of a per-code table (`result_df` of summarise_adherence) with the
// overall means over rows as its "Avg" lines.
AdherenceChart adherence_chart(const Table& result_df, const RatioMeans& global_means);

// What the hover tells of the code at `position`: "Code: {code}\nPDC: {pdc}\npers: {pers}",
// PDC with three decimals ("N/D" without one), pers as the shortest text that reads back.
std::string code_annotation(const AdherenceChart& chart, std::size_t position);

// The left axis's ticks: 0.0, 0.1, ..., 1.0.
std::vector<double> adherence_ticks();

// For bars thinner than a pixel: the highest of the `values` whose bar lies in each of
// `columns` pixel columns, bar i lying in column floor(`columns_of_keys`[i]); nothing for a
// column without a bar. Values that are not numbers and columns out of range count for none.
std::vector<std::optional<double>> highest_per_column(const std::vector<double>& columns_of_keys,
                                                      const std::vector<double>& values,
                                                      std::size_t columns);

}  // namespace rwd
