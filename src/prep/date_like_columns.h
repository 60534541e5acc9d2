#pragma once

#include <string_view>

#include "common/data/table.h"

namespace rwd {

// A name containing "date", "data" or "ddn" in any letter case (so update_flag
// and metadata too).
bool is_date_like(std::string_view column_name);

// The table with every date-like column read as dates; a cell that is not a date
// becomes missing.
Table _convert_date_like_columns(Table table);

}  // namespace rwd
