#pragma once

#include <string>
#include <variant>
#include <vector>

#include "prep/aggregation.h"

namespace rwd {

// What the user has set before a run, as typed.
struct RunChoices {
    bool table_loaded = false;
    std::vector<std::string> group_cols;
    std::vector<std::string> max_cols;
    std::string sum_col;
    std::string start_id_text;
    std::string id_oper_text;
    std::string pdd_text;
};

// The box that refuses a run before any work.
struct Refusal {
    bool is_error = false;  // an error box; otherwise a warning
    std::string title;
    std::string text;
};

// The checks before a run, in this order, the first failing one refusing it: a
// table is loaded; group, max and sum columns are chosen; the start id is a
// whole number above 0; the operation id is not blank; the PDD text parses.
std::variant<AggregationParams, Refusal> check_run_choices(const RunChoices& choices);

}  // namespace rwd
