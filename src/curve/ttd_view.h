#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "common/data/table.h"
#include "curve/ttd_columns.h"

namespace rwd {

// The headings and texts of the TTD results window's table: one row per month mark
// with Mese, Totale, Chiusi as whole numbers and the two percentages as "{pct}%".
inline constexpr std::array<const char*, 5> kTtdTableHeadings = {
    ttd_columns::Mese, ttd_columns::Totale, ttd_columns::Chiusi, ttd_columns::Pct_Chiusi,
    ttd_columns::Pct_Aperti};
std::vector<std::array<std::string, 5>> ttd_table_rows(const Table& results_df);

// The chart of the marks that have patients.
struct TtdChart {
    std::vector<double> months;
    std::vector<double> pct_closed;
    std::vector<double> pct_open;
    std::vector<std::string> closed_labels;  // "{pct}% (n={Chiusi})"
    std::vector<std::string> open_labels;    // "{pct}% (n={Totale - Chiusi})"
    // Axis ranges around the points with a 5% margin; 0 to 1 without points.
    std::pair<double, double> month_range{0, 1};
    std::pair<double, double> pct_range{0, 1};
};
TtdChart ttd_chart(const Table& results_df);

// The heading of the TTD results window.
std::string ttd_heading(long long gapTTD);

}  // namespace rwd
