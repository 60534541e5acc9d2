#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/data/prompt_check.h"
#include "common/data/table.h"
#include "curve/kaplan_meier.h"
#include "curve/ttd.h"

namespace rwd {

// The gaps a sweep runs unless told otherwise, as the user types them.
inline constexpr const char* kDefaultSweepGaps = "0, 30, 60, 90, 180";

// A typed list of gaps: whole days of at least 0 separated by commas, blanks around each
// allowed; a blank text is an empty list. A refusal names the first entry that is not a gap.
PromptCheck<std::vector<long long>> read_gap_list(std::string_view typed);

// The gaps of a sweep: the listed ones and the run's own, distinct, ascending.
std::vector<long long> sweep_gaps(std::vector<long long> listed, long long run_gap);

// The estimate of one gap of a sweep.
struct SweepRow {
    long long gap = 0;
    std::int64_t n = 0;
    std::int64_t events = 0;
    KmMedian median;
    std::optional<double> s6, s12, s24;
};

// Runs the TTD analysis and the estimate for each gap, in order, with the closing date and
// cycle length of `run`, on the span columns of `spans` (a span table or a per-patient TTD
// table). Throws Error as compute_ttd does.
std::vector<SweepRow> gap_sweep(const Table& spans, const TtdInputs& run,
                                const std::vector<long long>& gaps);

// gap, n, events, median, lower, upper, s6, s12, s24
Table sweep_table(const std::vector<SweepRow>& rows);

}  // namespace rwd
