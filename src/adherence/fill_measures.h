#pragma once

#include <cstdint>
#include <span>

namespace rwd {

// One dispensing of a group: its day (from 1970-01-01) and the days it supplies.
struct Fill {
    std::int64_t day;
    double supply;
};

// The measures of one group's fills, observed up to `end_day` (the day after
// the close, not itself observed). Supplies run one after the other (carry-over)
// and are cut at `end_day`; a fill more than `gap` days after the end of the
// supplies before it opens a new episode.
struct FillMeasures {
    std::int64_t n_episodes = 0;
    std::int64_t window_days = 0;  // from the first fill to end_day
    double pwp = 0.0;              // days on treatment: the episodes' lengths
    double supply_days = 0.0;      // supplies, each cut at end_day
    double covered_days = 0.0;     // days covered, refills shifted after earlier supplies
    double MPR_raw = 0.0;          // supply_days / window_days
    double MPR = 0.0;              // MPR_raw, at most 1
    double PDC = 0.0;              // covered_days / window_days
    double PDCc = 0.0;             // covered_days / pwp; not-a-number when pwp is 0
};

// `fills` in day order, at least one, each with a positive supply and a day
// before `end_day`. Always covered_days <= pwp <= window_days and
// covered_days <= supply_days, exactly, so PDC <= PDCc <= 1 and PDC <= MPR.
FillMeasures measure_fills(std::span<const Fill> fills, std::int64_t end_day, long long gap);

}  // namespace rwd
