#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "adherence/dispensing_cells.h"
#include "common/data/table.h"

namespace rwd {

// Why a dispensing row takes no part, in the order the reasons are tried.
enum class Exclusion {
    CodeMissing,
    DrugIdMissing,
    DosMissing,
    AfterClose,
    MgMissing,
    MgZero,
    PddMissing,
    PddZero,
};
inline constexpr std::size_t kExclusionCount = 8;
inline constexpr std::array<std::string_view, kExclusionCount> kExclusionNames = {
    "code_missing", "drug_id_missing", "dos_missing", "after_close",
    "mg_missing",   "mg_zero",         "pdd_missing", "pdd_zero",
};

// Rows excluded, by reason (indexed by Exclusion).
using ExclusionCounts = std::array<std::size_t, kExclusionCount>;

struct RowSelection {
    std::vector<bool> valid;
    ExclusionCounts excluded{};
};

// Each row valid or counted once, under the first reason that applies;
// drug_id counts only by drug, and a row whose day is after `close_day` is
// after the close.
RowSelection select_dispensings(const Table& df, const DispensingCells& cells,
                                std::optional<std::int64_t> close_day, bool by_drug);

}  // namespace rwd
