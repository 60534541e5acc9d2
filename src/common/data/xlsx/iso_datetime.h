#pragma once

#include <optional>
#include <string_view>

#include "common/data/datetime.h"

namespace rwd::xlsx {

// The value of a t="d" cell: "YYYY-MM-DD", optionally followed by
// "THH:MM[:SS[.fff...]]" and a "Z"; digits past the microsecond are dropped.
std::optional<DateTime> parse_iso_datetime(std::string_view text);

}  // namespace rwd::xlsx
