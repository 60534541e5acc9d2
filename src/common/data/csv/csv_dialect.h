#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rwd {

// How the dates of a text extract are written; each takes an optional time
// ("HH:MM", "HH:MM:SS" or "HH:MM:SS.ffffff" after a blank or a "T").
enum class CsvDateFormat : std::uint8_t { DayMonthYearSlash, DayMonthYearDash, YearMonthDay, None };

enum class CsvEncoding : std::uint8_t { Utf8, Utf8WithBom, Windows1252 };

// The dialect a CSV or TXT file is read in.
struct CsvDialect {
    char separator = ';';
    char decimal = ',';
    CsvDateFormat date_format = CsvDateFormat::DayMonthYearSlash;
    CsvEncoding encoding = CsvEncoding::Utf8;
    friend bool operator==(const CsvDialect&, const CsvDialect&) = default;
};

// What the user forced; the rest is recognised from the file. A forced
// encoding of UTF-8 still skips a byte-order mark.
struct CsvChoices {
    std::optional<char> separator;
    std::optional<char> decimal;
    std::optional<CsvDateFormat> date_format;
    std::optional<CsvEncoding> encoding;
};

// The values a user types for each choice (as `rwd` options take them); no
// value for anything else. Separator: ";", ",", "|", "tab" or a tab; decimal:
// "," or "."; dates: "dd/mm/yyyy", "dd-mm-yyyy", "yyyy-mm-dd" or "none";
// encoding: "utf-8" or "windows-1252" (also "cp1252"), any letter case.
std::optional<char> separator_named(std::string_view text);
std::optional<char> decimal_named(std::string_view text);
std::optional<CsvDateFormat> date_format_named(std::string_view text);
std::optional<CsvEncoding> encoding_named(std::string_view text);

// The dialect recognised from the first bytes of a file (after any byte-order
// mark, whole lines), where `choices` do not fix it. `encoding` is the one
// already settled from the bytes.
CsvDialect recognise_dialect(std::string_view sample, CsvEncoding encoding,
                             const CsvChoices& choices);

// One line saying how the file is read, for the dashboard and `rwd info`:
// "CSV: separatore \";\", decimale \",\", date dd/mm/yyyy, codifica UTF-8".
std::string dialect_text(const CsvDialect& dialect);

}  // namespace rwd
