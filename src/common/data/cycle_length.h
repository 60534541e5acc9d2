#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rwd {

// Days per treatment cycle until the user types another length in the dashboard.
inline constexpr std::int64_t kDefaultCycleDays = 28;

// The cycle length as the dashboard's entry takes it: a whole number of days of at least
// 1, blanks and a sign allowed; no value for any other text.
std::optional<std::int64_t> read_cycle_days(std::string_view typed);

}  // namespace rwd
