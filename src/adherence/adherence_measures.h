#pragma once

#include <optional>

#include "adherence/dispensing_exclusions.h"
#include "common/data/datetime.h"
#include "common/data/table.h"

namespace rwd {

// Gap between supplies, in days, that still keeps one episode unless told otherwise.
inline constexpr long long kDefaultEpisodeGap = 90;

struct MeasureOptions {
    long long gap = kDefaultEpisodeGap;
    // Last observed day; without one, the day of the latest dos of any row.
    std::optional<DateTime> close;
    // Groups by code and drug_id instead of code alone.
    bool by_drug = false;
};

struct AdherenceMeasures {
    // The close day at midnight; none when it was not given and no row has a dos.
    std::optional<DateTime> close;
    long long gap = kDefaultEpisodeGap;
    bool by_drug = false;
    ExclusionCounts excluded{};
    // One row per group with a valid dispensing, groups in ascending code (then
    // drug_id) order: code, [drug_id,] first_dos, n_disp, n_episodes,
    // window_days, pwp, supply_days, covered_days, MPR_raw, MPR, PDC, PDCc.
    Table rows;
};

// The measures of a dispensing table (code, dos, mg, pdd, [drug_id]). Throws an
// rwd::Error for a missing column, a bad cell (dispensing_cells.h), codes
// that have no order among them, or a close on a day before every dated
// dispensing (closing_date.h).
AdherenceMeasures compute_adherence_measures(const Table& df, const MeasureOptions& options);

// Rows excluded for any reason.
std::size_t excluded_rows(const AdherenceMeasures& measures);

}  // namespace rwd
