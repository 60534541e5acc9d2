#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/table.h"
#include "prep/pdd_mapping.h"

namespace rwd {

// The columns of an aggregated workbook, in this order.
inline constexpr std::array<std::string_view, 9> final_order_names{
    "id", "id_oper", "code", "ddn", "sex", "drug_id", "dos", "mg", "pdd"};

// The choices of one run, already checked (see aggregation_checks.h).
struct AggregationParams {
    std::vector<std::string> group_cols;  // in the loaded table's order
    std::vector<std::string> max_cols;    // in the loaded table's order
    std::string sum_col;
    std::int64_t start_id = 1;
    std::string id_oper_value;
    PddMapping pdd_mapping;
};

// One row per group with its id, id_oper and looked-up pdd, in group order.
struct GroupedRows {
    Table table;
    // Drug ids without a PDD: trimmed, case kept, each once, at most five, in
    // group order; empty when every row has one.
    std::vector<std::string> missing_pdd_ids;
};

// The first half of a run, on a copy of `loaded`: date-like columns read as
// dates, rows grouped by the group columns (rows with a missing key left out,
// groups in ascending key order) with the maximum of each max column and the sum
// of the sum column (which replaces a maximum of the same column in its place;
// a group column also aggregated holds the aggregate), then `id` from start_id
// in group order, `id_oper` and `pdd`, which replaces an input `pdd` column in
// place. Nothing when no column stands for drug_id. Throws an Error when a
// column is not in the table, cannot be compared or added, or when `id` or
// `id_oper` is already a column.
std::optional<GroupedRows> group_with_pdd(const Table& loaded, const AggregationParams& params);

// The second half: rows sorted by code ascending, then dos descending (missing
// last), cut to the canonical columns in canonical order under canonical names.
Table finish_result(const Table& grouped);

// Both halves; `warn` gets the missing-PDD list in between, before the sort.
// Nothing when no column stands for drug_id.
std::optional<Table> run_aggregation(
    const Table& loaded, const AggregationParams& params,
    const std::function<void(const std::vector<std::string>& missing_pdd_ids)>& warn);

// The PDD looked up for one drug-id cell: its cell text, trimmed, normalised as
// the mapping's keys are (normalize_pdd_key), so "L01-XC" matches the key typed
// as L01-XC, and the real 77.0 the key 77.0, while 77 matches the key 77.
std::optional<double> lookup_pdd(const PddMapping& mapping, const Cell& drug_id);

}  // namespace rwd
