/*
 * Turns the per-code table into plain vectors for drawing, sorted by pers, where index i stands
 * for the same code in all of them. The hover text looks a code up by that index. The remaining
 * helpers supply the axis ticks and reduce crowded bars to one height per pixel column.
 */
#include "adherence/adherence_chart.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "common/data/sort.h"

namespace rwd {

AdherenceChart adherence_chart(const Table& result, const RatioMeans& global_means) {
    AdherenceChart chart;
    chart.average_lines = global_means;
    const std::size_t code = result.index_of("code");
    const std::size_t pdc = result.index_of("PDC");
    const std::size_t pers = result.index_of("pers");
    for (const std::size_t r : sort_order(result, {{pers}})) {
        chart.codes.push_back(cell_text(result.cell(r, code)));
        const Cell bar = result.cell(r, pdc);
        // A missing PDC takes an empty entry; skipping it would shift later bars against their
        // codes and pers.
        chart.pdc_bars.push_back(bar.is_missing() ? std::nullopt
                                                  : std::optional<double>(bar.as_double()));
        chart.pers.push_back(result.cell(r, pers).as_double());
    }
    chart.rotate_labels = chart.codes.size() > static_cast<std::size_t>(kAdherenceRotateAbove);
    return chart;
}

std::string code_annotation(const AdherenceChart& chart, std::size_t position) {
    const std::optional<double>& pdc = chart.pdc_bars.at(position);
    return fmt::format("Code: {}\nPDC: {}\npers: {}", chart.codes.at(position),
                       pdc ? fmt::format("{:.3f}", *pdc) : std::string("N/D"),
                       chart.pers.at(position));
}

std::vector<double> adherence_ticks() {
    std::vector<double> ticks;
    // Dividing an integer counter avoids the error that repeatedly adding 0.1 would build up.
    for (int i = 0; i <= 10; ++i)
        ticks.push_back(i / 10.0);
    return ticks;
}

std::vector<std::optional<double>> highest_per_column(const std::vector<double>& columns_of_keys,
                                                      const std::vector<double>& values,
                                                      std::size_t columns) {
    std::vector<std::optional<double>> highest(columns);
    for (std::size_t i = 0; i < columns_of_keys.size() && i < values.size(); ++i) {
        // Floor sends a key of -0.4 to column -1, which is rejected, where a cast would give 0.
        // The negated test also rejects NaN keys before the cast below.
        const double column = std::floor(columns_of_keys[i]);
        if (!(column >= 0 && column < static_cast<double>(columns)) || std::isnan(values[i]))
            continue;
        std::optional<double>& top = highest[static_cast<std::size_t>(column)];
        top = std::max(top.value_or(values[i]), values[i]);
    }
    return highest;
}

}  // namespace rwd
