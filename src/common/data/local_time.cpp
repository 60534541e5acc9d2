#include "common/data/local_time.h"

#include <algorithm>
#include <ctime>

namespace rwd {

DateTime local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    // A leap second (60) has no place in a calendar time.
    return DateTime::from_parts(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                                parts.tm_hour, parts.tm_min, std::min(parts.tm_sec, 59))
        .value_or(DateTime{});
}

}  // namespace rwd
