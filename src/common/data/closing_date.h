#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/data/datetime.h"

namespace rwd {

// The closing-date dialog and its refusal, alike in every tool and command that asks for
// a closing date.
inline constexpr std::string_view kClosingDateTitle = "Chiusura analisi";
inline constexpr std::string_view kClosingDatePrompt = "Inserisci data chiusura GG-MM-AAAA:";
inline constexpr std::string_view kBadClosingDateTitle = "Errore Data";
inline constexpr std::string_view kBadClosingDateText = "Formato data non valido.";

// What the closing-date dialog gives on confirm for its three fields: each trimmed,
// day and month left-filled with "0" to two characters, joined as "{dd}-{mm}-{yyyy}".
// No result for an empty year or a day or month of "00" (empty counts as "00").
std::optional<std::string> date_dialog_result(std::string_view day, std::string_view month,
                                              std::string_view year);

// The closing date typed as "DD-MM-YYYY" (two-digit day and month, four-digit year),
// read day first, at midnight. No value for anything else, an impossible date included.
std::optional<DateTime> read_closing_date(std::string_view text);

// A closing date on a day before the earliest dispensing leaves no patient any time under
// observation, so no figure of the run could mean anything. The description to refuse it
// with; nothing when the close falls on or after that day or no dispensing is dated.
std::optional<std::string> closing_date_refusal(DateTime close,
                                                std::optional<DateTime> first_dispensing);

}  // namespace rwd
