#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/data/cell.h"
#include "common/data/column.h"
#include "common/data/datetime.h"
#include "common/data/table.h"

namespace rwd {

// The one reading of dates from texts and numbers in the whole suite.
// Texts, blanks around allowed:
//   YYYY-MM-DD or YYYY/MM/DD (two-digit month and day),
//   D/M/YYYY, D-M-YYYY or D.M.YYYY (day first; one or two digits),
// each optionally followed, after one blank or a "T", by HH:MM, HH:MM:SS or
// HH:MM:SS.f with 1 to 6 fraction digits. An impossible date (31/02/2024) or
// time (24:00) is unreadable, and so is any other text.
std::optional<DateTime> try_parse_date_text(std::string_view text);

// A time of day alone, HH:MM, HH:MM:SS or HH:MM:SS.f as above, optionally
// after a "T" (as ISO 8601 writes a time), as microseconds since midnight.
std::optional<std::int64_t> try_parse_time_of_day(std::string_view text);

// A date-time stays; a text as above; an integer or real as a spreadsheet
// serial day (1900 system) from 1 to 2958465, the fraction giving the time of
// day; anything else (booleans, missing) is unreadable.
std::optional<DateTime> try_to_datetime(const CellView& cell);

// Unreadable and missing cells become missing.
Column coerce_dates(const Column& column);

// As coerce_dates, but an unreadable non-missing cell fails with an Error that
// names the column, the worksheet row (row 1 holds the headings, so table row
// i is worksheet row i + 2) and the value.
Column to_dates_strict(const Table& table, std::size_t column);

}  // namespace rwd
