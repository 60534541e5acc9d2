/*
 * Pads and joins the three dialog fields into one date text, reads such a text back into a date,
 * and words the refusal of a close before the first dispensing. Joining doesn't ask for digits, so
 * "xx" passes it; read_closing_date decides whether the text is a real date.
 */
#include "common/data/closing_date.h"

#include <fmt/format.h>

#include <cctype>

#include "common/data/text_utils.h"

namespace rwd {
namespace {

// A lone "5" becomes "05" and a blank field "00", which date_dialog_result turns down; longer text
// is never cut.
std::string two_wide(std::string_view field) {
    std::string text(trim_blanks(field));
    if (text.size() < 2)
        text.insert(0, 2 - text.size(), '0');
    return text;
}

std::optional<int> digits(std::string_view text, std::size_t count) {
    if (text.size() != count)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        // The cast matters: isdigit is undefined for the negative values a plain char may hold.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<std::string> date_dialog_result(std::string_view day, std::string_view month,
                                              std::string_view year) {
    const std::string dd = two_wide(day);
    const std::string mm = two_wide(month);
    const std::string yyyy(trim_blanks(year));
    if (yyyy.empty() || dd == "00" || mm == "00")
        return std::nullopt;
    return dd + "-" + mm + "-" + yyyy;
}

std::optional<DateTime> read_closing_date(std::string_view text) {
    // Exactly ten characters keep both indexes in range and leave four for the year.
    if (text.size() != 10 || text[2] != '-' || text[5] != '-')
        return std::nullopt;
    const std::optional<int> day = digits(text.substr(0, 2), 2);
    const std::optional<int> month = digits(text.substr(3, 2), 2);
    const std::optional<int> year = digits(text.substr(6), 4);
    if (!day || !month || !year)
        return std::nullopt;
    return DateTime::from_parts(*year, *month, *day);
}

std::optional<std::string> closing_date_refusal(DateTime close,
                                                std::optional<DateTime> first_dispensing) {
    // Comparing days lets a midnight close pass on the day of a 15:00 dispensing.
    if (!first_dispensing || close.date_only() >= first_dispensing->date_only())
        return std::nullopt;
    return fmt::format(
        "La data di chiusura {} precede la prima dispensazione del file ({}): nessun paziente "
        "avrebbe un periodo di osservazione.",
        close.format("%d-%m-%Y"), first_dispensing->format("%d-%m-%Y"));
}

}  // namespace rwd
