/*
 * Turns typed text into a cycle length in days, giving no value for zero or below.
 */
#include "common/data/cycle_length.h"

#include "common/data/text_utils.h"

namespace rwd {

std::optional<std::int64_t> read_cycle_days(std::string_view typed) {
    const std::optional<std::int64_t> days = parse_whole_number(typed);
    if (!days || *days <= 0)
        return std::nullopt;
    return days;
}

}  // namespace rwd
