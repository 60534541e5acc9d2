#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cohort/risultati.h"
#include "common/data/table.h"

namespace rwd {

struct PieWedge {
    std::string label;  // beside the wedge
    double value;
    std::string text;    // on the wedge: its share, "{:.1f}%"
    std::string colour;  // "#rrggbb"
};

// A pie whose first wedge starts at the top.
struct PieChart {
    std::string title;
    std::vector<PieWedge> wedges;
};

// Codes per sex value of df_sesso_minimo (codes without a sex left out), largest
// count first, equal counts in code order; "#ff9999" and "#66b3ff" in turn. No
// value unless the table exists and some code has a sex.
std::optional<PieChart> sex_pie(const Risultati& risultati);

// The shares of frequenza_pddvar_percent labelled "var={PDDvar}", in the colours
// of ColorBrewer Set3 in turn. No value unless the shares add up to more than 0.
std::optional<PieChart> pdd_pie(const Risultati& risultati);

// The stacked yearly bars: one category per row of the yearly table.
struct YearlyBars {
    std::vector<std::string> years;
    std::vector<double> prevalenti;
    std::vector<double> incidenti;
    // Where each total stands: the top of its stack.
    std::vector<double> stack_tops;
    std::vector<std::string> totals;
    // An upper bound of the count axis that leaves room for the totals.
    double axis_top = 1.0;
};

// No value for an absent table or one without rows.
std::optional<YearlyBars> yearly_bars(const std::optional<Table>& df_casi_annuali);

}  // namespace rwd
