/*
 * Turns the mark table into what the results window displays: formatted cell texts, chart points
 * with their labels and axis ranges, and the heading. It uses no widgets and finds its columns by
 * the names in ttd_columns, so it needs a table as ttd_marks builds it.
 */
#include "curve/ttd_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace rwd {
namespace {

std::pair<double, double> padded(const std::vector<double>& a, const std::vector<double>& b) {
    // Only a is tested; b may be empty, as it is for the months.
    if (a.empty())
        return {0, 1};
    const auto [lo_a, hi_a] = std::minmax_element(a.begin(), a.end());
    double lo = *lo_a, hi = *hi_a;
    for (const double v : b) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Months 3 to 72 give a margin of 3.45 and a range of -0.45 to 75.45. When all values are
    // equal the margin is at least 1, so a lone 3 gives 2 to 4 and the range never has zero width.
    const double margin = hi > lo ? (hi - lo) * 0.05 : std::max(1.0, std::abs(hi) * 0.05);
    return {lo - margin, hi + margin};
}

}  // namespace

std::vector<std::array<std::string, 5>> ttd_table_rows(const Table& results_df) {
    const Column& mese = results_df.column(ttd_columns::Mese);
    const Column& totale = results_df.column(ttd_columns::Totale);
    const Column& chiusi = results_df.column(ttd_columns::Chiusi);
    const Column& pct_chiusi = results_df.column(ttd_columns::Pct_Chiusi);
    const Column& pct_aperti = results_df.column(ttd_columns::Pct_Aperti);
    std::vector<std::array<std::string, 5>> rows;
    for (std::size_t r = 0; r < results_df.row_count(); ++r) {
        rows.push_back({fmt::format("{}", mese.integer(r)), fmt::format("{}", totale.integer(r)),
                        fmt::format("{}", chiusi.integer(r)),
                        fmt::format("{:.2f}%", pct_chiusi.real(r)),
                        fmt::format("{:.2f}%", pct_aperti.real(r))});
    }
    return rows;
}

TtdChart ttd_chart(const Table& results_df) {
    const Column& mese = results_df.column(ttd_columns::Mese);
    const Column& totale = results_df.column(ttd_columns::Totale);
    const Column& chiusi = results_df.column(ttd_columns::Chiusi);
    const Column& pct_chiusi = results_df.column(ttd_columns::Pct_Chiusi);
    const Column& pct_aperti = results_df.column(ttd_columns::Pct_Aperti);
    TtdChart chart;
    for (std::size_t r = 0; r < results_df.row_count(); ++r) {
        // Skipping here leaves out the 0 and 100 of a mark without patients. All five lists grow
        // together below, so one index fits them all.
        if (totale.integer(r) <= 0)
            continue;
        chart.months.push_back(static_cast<double>(mese.integer(r)));
        chart.pct_closed.push_back(pct_chiusi.real(r));
        chart.pct_open.push_back(pct_aperti.real(r));
        chart.closed_labels.push_back(
            fmt::format("{:.1f}% (n={})", pct_chiusi.real(r), chiusi.integer(r)));
        // The open count is derived: 30 entered and 12 closed give "40.0% (n=12)" above and "60.0%
        // (n=18)" here.
        chart.open_labels.push_back(fmt::format("{:.1f}% (n={})", pct_aperti.real(r),
                                                totale.integer(r) - chiusi.integer(r)));
    }
    chart.month_range = padded(chart.months, {});
    chart.pct_range = padded(chart.pct_closed, chart.pct_open);
    return chart;
}

std::string ttd_heading(long long gapTTD) {
    return fmt::format("Analisi percentuale a Tempo (gap={})", gapTTD);
}

}  // namespace rwd
