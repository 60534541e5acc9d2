#pragma once

#include <cstdint>

#include "common/ui/tool_contract.h"

namespace rwd {

// A tool context whose cycle length is what `days` holds at the moment it is read, as the
// launcher's context reads the dashboard's.
inline ToolContext context_reading(const std::int64_t& days) {
    return {[&days] { return days; }};
}

}  // namespace rwd
