#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cohort/risultati.h"
#include "common/data/table.h"
#include "curve/gap_sweep.h"
#include "curve/kaplan_meier.h"
#include "report/small_cells.h"

namespace rwd {

// What a TTD mark shows of its counts. Chiusi and the patients still open make up Totale: a
// small one of the two, or a small Totale, hides Chiusi and the percentages, which would
// give the small count away.
struct MarkShown {
    std::string totale;
    std::string chiusi;
    bool chiusi_exact = true;
    bool hides_detail = false;
};
MarkShown ttd_mark_shown(std::int64_t totale, std::int64_t chiusi, const SmallCells& rule);

// The first time at which fewer than K patients are at risk: the curve stops there.
std::optional<double> km_stop_time(const KaplanMeier& km, const SmallCells& rule);

// A count as a cell under the rule: the number, or the text that stands for it.
Cell count_cell(std::int64_t count, CountShown shown, const SmallCells& rule);
Cell count_cell(std::int64_t count, const SmallCells& rule);

// n, events, censored and excluded of an estimate (events and censored make up n).
std::array<Cell, 4> km_counts_shown(const KaplanMeier& km, const SmallCells& rule);
// Whether the median and its lower and upper limits are hidden: none is shown without K
// patients, nor one that falls where fewer than K are at risk.
std::array<bool, 3> km_median_hidden(const KaplanMeier& km, const SmallCells& rule);

// The tables the commands print, with each count of people under the rule: a hidden count
// becomes the text "<K" (or "—" where it protects another) and a figure computed from it "—".
Table protected_ttd_marks(const Table& results_df, const SmallCells& rule);
Table protected_km_curve(const KaplanMeier& km, const SmallCells& rule);
Table protected_km_marks(const KaplanMeier& km, const SmallCells& rule);
Table protected_sweep(const std::vector<SweepRow>& sweep, const SmallCells& rule);
Table protected_yearly_cases(const Table& df_casi_annuali, const SmallCells& rule);

// The counts by sex (F, M, the others) as the rule shows them, and whether the mean ages of
// each are hidden.
struct SexShown {
    std::vector<CountShown> parts;  // F, M, others
    bool total_small = false;
};
SexShown sex_shown(std::int64_t nr_tratt, std::int64_t nr_f, std::int64_t nr_m,
                   const SmallCells& rule);

}  // namespace rwd
