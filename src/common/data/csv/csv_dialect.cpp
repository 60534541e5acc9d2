/*
 * Works out how a CSV file is written from a sample of its text, and translates between settings
 * and their names. recognise_dialect settles the separator first, because the sample can't be cut
 * into fields without it, then counts which decimal mark and date format read the most fields. An
 * explicit choice overrides the matching guess. The *_named functions give no value for a name
 * they don't know, and dialect_text describes the result in Italian.
 */
#include "common/data/csv/csv_dialect.h"

#include <array>
#include <vector>

#include "common/data/csv/csv_record.h"
#include "common/data/csv/csv_values.h"
#include "common/data/text_utils.h"

namespace rwd {
namespace {

// Enough lines to see a file's shape without reading much of it.
constexpr std::size_t kSampleRecords = 200;

// Fields per record of the sample, read with `separator`; blank lines left out.
std::vector<std::size_t> field_counts(std::string_view sample, char separator) {
    std::vector<std::size_t> counts;
    std::size_t pos = 0;
    while (pos < sample.size() && counts.size() < kSampleRecords) {
        std::size_t fields = 0;
        // A record is blank when all its fields are empty, so ";;;" is left out just like an empty
        // line.
        bool blank = true;
        const csv::RecordEnd end =
            csv::read_record(sample, pos, separator, [&](std::size_t, const csv::RawField& raw) {
                ++fields;
                blank = blank && raw.text.empty();
            });
        // A quote still open at the end may only mean that the sample was cut inside a field, so
        // this record is dropped and the earlier counts stand.
        if (end.open_quote)
            break;
        if (!blank)
            counts.push_back(fields);
        pos = end.next;
    }
    return counts;
}

// The separator that splits the heading into most fields while keeping the
// other lines as wide as the heading; ";" when none splits anything.
char recognise_separator(std::string_view sample) {
    char best = ';';
    std::size_t best_regular = 0, best_width = 1;
    for (const char candidate : {';', '\t', '|', ','}) {
        const std::vector<std::size_t> counts = field_counts(sample, candidate);
        // A candidate that leaves the heading in one piece is out, however well it splits the
        // other lines.
        if (counts.empty() || counts.front() < 2)
            continue;
        // Counts the records as wide as the heading, the heading included, so a candidate that
        // gets here has at least 1.
        std::size_t regular = 0;
        for (const std::size_t count : counts)
            regular += count == counts.front();
        // Regular records count first and width only breaks a tie; a full tie keeps the earlier
        // candidate. With heading "a,b;c" and row "1,5;2", both ";" and "," give two fields on
        // both lines, and ";" wins because it is tried first.
        if (regular > best_regular || (regular == best_regular && counts.front() > best_width)) {
            best = candidate;
            best_regular = regular;
            best_width = counts.front();
        }
    }
    return best;
}

// Counts, over the sample's fields, what each decimal separator and each date
// format would read.
struct SampleCounts {
    // Only numbers with a decimal part are counted, since an integer such as 15 says nothing about
    // the mark.
    std::size_t comma_decimals = 0, point_decimals = 0;
    std::array<std::size_t, 3> dates{};
};

SampleCounts count_forms(std::string_view sample, char separator) {
    SampleCounts counts;
    std::size_t pos = 0, records = 0;
    // The position in this list is the index into `dates`, so recognise_dialect must list the
    // formats in the same order.
    constexpr std::array kFormats = {CsvDateFormat::DayMonthYearSlash,
                                     CsvDateFormat::DayMonthYearDash, CsvDateFormat::YearMonthDay};
    // The increment comes after the test, so `records` is 1 while the heading is read. The limit
    // counts blank lines too, unlike the one in field_counts.
    while (pos < sample.size() && records++ < kSampleRecords) {
        const csv::RecordEnd end =
            csv::read_record(sample, pos, separator, [&](std::size_t, const csv::RawField& raw) {
                const std::string text = raw.plain ? std::string(raw.text) : csv::unquote(raw.text);
                // Headings are names, not values, so the first record is left out of the counts.
                if (text.empty() || records == 1)
                    return;
                if (const auto n = csv::parse_csv_number(text, ','); n && !n->integer)
                    ++counts.comma_decimals;
                if (const auto n = csv::parse_csv_number(text, '.'); n && !n->integer)
                    ++counts.point_decimals;
                // has_value adds 0 or 1. Each format is tried on its own, so one field may count
                // for several.
                for (std::size_t f = 0; f < kFormats.size(); ++f)
                    counts.dates[f] += csv::parse_csv_date(text, kFormats[f]).has_value();
            });
        if (end.open_quote)
            break;
        pos = end.next;
    }
    return counts;
}

}  // namespace

std::optional<char> separator_named(std::string_view text) {
    const std::string lower = ascii_lower(text);
    if (lower == ";" || lower == "," || lower == "|")
        return lower.front();
    // Takes the word, a real tab character, or a backslash followed by "t" as someone would type
    // it.
    if (lower == "tab" || lower == "\t" || lower == "\\t")
        return '\t';
    return std::nullopt;
}

std::optional<char> decimal_named(std::string_view text) {
    if (text == "," || text == ".")
        return text.front();
    return std::nullopt;
}

std::optional<CsvDateFormat> date_format_named(std::string_view text) {
    const std::string lower = ascii_lower(text);
    if (lower == "dd/mm/yyyy")
        return CsvDateFormat::DayMonthYearSlash;
    if (lower == "dd-mm-yyyy")
        return CsvDateFormat::DayMonthYearDash;
    if (lower == "yyyy-mm-dd")
        return CsvDateFormat::YearMonthDay;
    // "none" is a valid choice that turns recognition off, unlike the empty result below, which
    // means the name is unknown.
    if (lower == "none")
        return CsvDateFormat::None;
    return std::nullopt;
}

std::optional<CsvEncoding> encoding_named(std::string_view text) {
    const std::string lower = ascii_lower(text);
    if (lower == "utf-8" || lower == "utf8")
        return CsvEncoding::Utf8;
    // No name leads to Utf8WithBom here; that value can reach a dialect only through the encoding
    // passed to recognise_dialect.
    if (lower == "windows-1252" || lower == "cp1252")
        return CsvEncoding::Windows1252;
    return std::nullopt;
}

CsvDialect recognise_dialect(std::string_view sample, CsvEncoding encoding,
                             const CsvChoices& choices) {
    CsvDialect dialect;
    dialect.encoding = encoding;
    dialect.separator = choices.separator ? *choices.separator : recognise_separator(sample);
    const SampleCounts counts = count_forms(sample, dialect.separator);
    if (choices.decimal) {
        dialect.decimal = *choices.decimal;
    } else if (counts.comma_decimals != counts.point_decimals) {
        dialect.decimal = counts.comma_decimals > counts.point_decimals ? ',' : '.';
    } else {
        // Nothing tells: the decimal mark that goes with the separator.
        dialect.decimal = dialect.separator == ',' ? '.' : ',';
    }
    if (choices.date_format) {
        dialect.date_format = *choices.date_format;
    } else {
        constexpr std::array kFormats = {CsvDateFormat::DayMonthYearSlash,
                                         CsvDateFormat::DayMonthYearDash,
                                         CsvDateFormat::YearMonthDay};
        // Stays None when no sampled field reads as a date in any of the formats.
        dialect.date_format = CsvDateFormat::None;
        std::size_t most = 0;
        for (std::size_t f = 0; f < kFormats.size(); ++f) {
            // Strictly more is needed to take over, so counts of 4, 0 and 4 keep dd/mm/yyyy, the
            // first in the list.
            if (counts.dates[f] > most) {
                most = counts.dates[f];
                dialect.date_format = kFormats[f];
            }
        }
    }
    return dialect;
}

std::string dialect_text(const CsvDialect& dialect) {
    // Appended piece by piece: GCC 12 at -O3 misreads a literal joined with +.
    const auto quoted = [](std::string& text, char c) {
        text += '"';
        text += c;
        text += '"';
    };
    std::string text = "CSV: separatore ";
    // A tab is named because the character itself would look like a blank between the quotes.
    if (dialect.separator == '\t')
        text += "tab";
    else
        quoted(text, dialect.separator);
    text += ", decimale ";
    quoted(text, dialect.decimal);
    text += ", date ";
    // The three patterns are spelled as date_format_named accepts them; the wording for None is
    // for display only and can't be read back.
    switch (dialect.date_format) {
        case CsvDateFormat::DayMonthYearSlash:
            text += "dd/mm/yyyy";
            break;
        case CsvDateFormat::DayMonthYearDash:
            text += "dd-mm-yyyy";
            break;
        case CsvDateFormat::YearMonthDay:
            text += "yyyy-mm-dd";
            break;
        case CsvDateFormat::None:
            text += "non riconosciute";
            break;
    }
    text += ", codifica ";
    switch (dialect.encoding) {
        case CsvEncoding::Utf8:
            text += "UTF-8";
            break;
        case CsvEncoding::Utf8WithBom:
            text += "UTF-8 con BOM";
            break;
        case CsvEncoding::Windows1252:
            text += "Windows-1252";
            break;
    }
    return text;
}

}  // namespace rwd
