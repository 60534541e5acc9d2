#include "cohort/risultati.h"

#include <fmt/format.h>

#include <cmath>

namespace rwd {

std::string figure_text(const std::optional<std::int64_t>& count) {
    return count ? std::to_string(*count) : std::string(kNonDisponibile);
}

std::string anni_text(const std::optional<double>& age) {
    return age ? fmt::format("{:.2f} anni", *age) : std::string(kNonDisponibile);
}

std::string percent_text(const std::optional<double>& percent) {
    if (!percent)
        return kNonDisponibile;
    // Up to 13 digits before the point and 2 after: the 15 that a double always holds.
    if (std::abs(*percent) < 1e13)
        return fmt::format("{:.2f} %", *percent);
    return fmt::format("{:.2e} %", *percent);
}

}  // namespace rwd
