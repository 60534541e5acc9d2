/*
 * Compares a closing date with the earliest dispensing by day alone, times of day ignored, and
 * returns the Italian refusal text, or no value when the close is acceptable or there is no
 * dispensing.
 */
#include "common/data/closing_date_check.h"

#include <fmt/format.h>

namespace rwd {

std::optional<std::string> closing_date_refusal(DateTime close,
                                                std::optional<DateTime> first_dispensing) {
    if (!first_dispensing || close.date_only() >= first_dispensing->date_only())
        return std::nullopt;
    return fmt::format(
        "La data di chiusura {} precede la prima dispensazione del file ({}): nessun paziente "
        "avrebbe un periodo di osservazione.",
        close.format("%d-%m-%Y"), first_dispensing->format("%d-%m-%Y"));
}

}  // namespace rwd
