#include "cohort/risultati.h"

#include <fmt/format.h>

namespace rwd {

std::string figure_text(const std::optional<std::int64_t>& count) {
    return count ? std::to_string(*count) : std::string(kNonDisponibile);
}

std::string anni_text(double age) {
    return fmt::format("{:.2f} anni", age);
}

std::string percent_text(double percent) {
    return fmt::format("{:.2f} %", percent);
}

}  // namespace rwd
