#pragma once

#include <optional>
#include <string>

#include "common/data/datetime.h"

namespace rwd {

// A closing date on a day before the earliest dispensing leaves no patient any time under
// observation, so no figure of the run could mean anything. The description to refuse it
// with; nothing when the close falls on or after that day or no dispensing is dated.
std::optional<std::string> closing_date_refusal(DateTime close,
                                                std::optional<DateTime> first_dispensing);

}  // namespace rwd
