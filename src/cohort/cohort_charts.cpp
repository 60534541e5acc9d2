/*
 * Turns the computed figures into plain chart data, with labels, values, colours and texts, that
 * the results window draws without further arithmetic. The two pies share one routine that writes
 * the percentages once all wedges are in place, and the yearly bars are read row by row from the
 * yearly table. A chart with nothing to show is an empty optional, which callers have to test.
 */
#include "cohort/cohort_charts.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "common/data/frequency.h"

namespace rwd {
namespace {

constexpr std::array<const char*, 2> kSexColours{"#ff9999", "#66b3ff"};

// ColorBrewer's qualitative "Set3" palette.
constexpr std::array<const char*, 12> kSet3{"#8dd3c7", "#ffffb3", "#bebada", "#fb8072",
                                            "#80b1d3", "#fdb462", "#b3de69", "#fccde5",
                                            "#d9d9d9", "#bc80bd", "#ccebc5", "#ffed6f"};

// Each wedge's text is its share of the whole pie.
void add_share_texts(PieChart& pie) {
    double total = 0.0;
    for (const PieWedge& w : pie.wedges)
        total += w.value;
    // Divides by the total, so callers must pass wedges that add up to more than 0. Values 3 and 1
    // give "75.0%" and "25.0%".
    for (PieWedge& w : pie.wedges)
        w.text = fmt::format("{:.1f}%", w.value / total * 100.0);
}

double as_real(const Column& column, std::size_t r) {
    return column.cell(r).as_double();
}

}  // namespace

std::optional<PieChart> sex_pie(const Risultati& risultati) {
    if (!risultati.df_sesso_minimo)
        return std::nullopt;
    const std::vector<ValueCount> counts = value_counts(risultati.df_sesso_minimo->column("sex"));
    if (counts.empty())
        return std::nullopt;
    PieChart pie{"Sesso", {}};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // The text on the wedge stays empty until the total is known. A third sex value takes the
        // first colour again, as 2 % 2 is 0.
        pie.wedges.push_back({cell_text(counts[i].value), static_cast<double>(counts[i].count), "",
                              kSexColours[i % kSexColours.size()]});
    }
    add_share_texts(pie);
    return pie;
}

std::optional<PieChart> pdd_pie(const Risultati& risultati) {
    if (!risultati.frequenza_pddvar_percent)
        return std::nullopt;
    PieChart pie{"PDD Variabilità", {}};
    double total = 0.0;
    const auto& shares = *risultati.frequenza_pddvar_percent;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        pie.wedges.push_back({"var=" + std::to_string(shares[i].PDDvar), shares[i].percent, "",
                              kSet3[i % kSet3.size()]});
        total += shares[i].percent;
    }
    // Written as a negation so that a NaN total is refused too; it also covers an empty list, and
    // keeps the division in add_share_texts valid.
    if (!(total > 0.0))
        return std::nullopt;
    add_share_texts(pie);
    return pie;
}

std::optional<YearlyBars> yearly_bars(const std::optional<Table>& df_casi_annuali) {
    if (!df_casi_annuali || df_casi_annuali->row_count() == 0)
        return std::nullopt;
    const Table& t = *df_casi_annuali;
    const Column& anno = t.column("anno");
    const Column& totali = t.column("Totali");
    const Column& incidenti = t.column("Incidenti");
    const Column& prevalenti = t.column("Prevalenti");
    YearlyBars bars;
    double highest = 0.0;
    for (std::size_t r = 0; r < t.row_count(); ++r) {
        bars.years.push_back(cell_text(anno.cell(r)));
        bars.prevalenti.push_back(as_real(prevalenti, r));
        bars.incidenti.push_back(as_real(incidenti, r));
        // The height is the sum of the two bars drawn, while the text above it comes from the
        // `Totali` column.
        bars.stack_tops.push_back(bars.prevalenti.back() + bars.incidenti.back());
        bars.totals.push_back(cell_text(totali.cell(r)));
        highest = std::max(highest, bars.stack_tops.back());
    }
    // Leaves 12% above the tallest stack: 50 gives an axis up to 56. If all stacks are 0 the axis
    // still reaches 1, so its range is never empty.
    bars.axis_top = std::max(1.0, highest * 1.12);
    return bars;
}

}  // namespace rwd
