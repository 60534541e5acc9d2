/*
 * Turns numbers, date-times and texts into the characters a worksheet's XML holds. append_number
 * hands whole values strictly inside ±2^53 to append_integer, which hands values outside that
 * range back as doubles; both test the same bound, so the two cannot call each other endlessly.
 * Texts have two escapers over one entity table, and only append_escaped_text also deals with
 * control characters and underscores.
 */
#include "common/data/xlsx/cell_xml.h"

#include <array>
#include <charconv>
#include <cmath>

namespace rwd::xlsx {
namespace {

// Doubles hold every integer up to 2^53 exactly, and print as its digits.
constexpr double kExactIntegers = 9007199254740992.0;

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Needs all seven characters, as in "_x0041_"; the length test comes first so that the indexing
// stays inside `text`.
bool starts_escape(std::string_view text, std::size_t at) {
    return at + 6 < text.size() && text[at + 1] == 'x' && is_hex(text[at + 2]) &&
           is_hex(text[at + 3]) && is_hex(text[at + 4]) && is_hex(text[at + 5]) &&
           text[at + 6] == '_';
}

// Bytes that cannot go out as they are.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> special{};
    for (int c = 0; c < 0x20; ++c)
        special[c] = c != '\t' && c != '\n';
    // An underscore is only a candidate here: append_escaped_text escapes it when starts_escape
    // agrees. The double quote is left out, so element text keeps it although entity_of knows it.
    special['&'] = special['<'] = special['>'] = special['_'] = true;
    return special;
}();

// The entity of a character that markup cannot hold as it is; none for the rest.
const char* entity_of(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        default:
            return nullptr;
    }
}

}  // namespace

std::string escaped_markup(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (const char* entity = entity_of(c))
            out += entity;
        else
            out += c;
    }
    return out;
}

void append_integer(std::string& out, std::int64_t value) {
    if (value > -static_cast<std::int64_t>(kExactIntegers) &&
        value < static_cast<std::int64_t>(kExactIntegers)) {
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        out.append(buffer, end);
        return;
    }
    append_number(out, static_cast<double>(value));
}

void append_number(std::string& out, double value) {
    if (value == std::trunc(value) && std::fabs(value) < kExactIntegers) {
        // The cast to an integer would drop the sign of negative zero.
        if (value == 0 && std::signbit(value)) {
            out += "-0";
            return;
        }
        append_integer(out, static_cast<std::int64_t>(value));
        return;
    }
    // Sixteen significant digits round away binary noise: 0.1 + 0.2 goes out as 0.3, not
    // 0.30000000000000004.
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 16).ptr;
    for (char* p = buffer; p != end; ++p) {
        if (*p == 'e')
            *p = 'E';
    }
    out.append(buffer, end);
}

void append_escaped_text(std::string& out, std::string_view text) {
    std::size_t plain = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!kSpecial[byte])
            continue;
        if (byte == '_' && !starts_escape(text, i))
            continue;
        out.append(text.substr(plain, i - plain));
        plain = i + 1;
        if (const char* entity = entity_of(text[i])) {
            out += entity;
        } else if (byte == '_') {
            // Only the underscore is replaced and the scan goes on behind it, so "_x0041_" becomes
            // "_x005F_x0041_".
            out += "_x005F_";
        } else {
            // Only bytes below 0x20 get here, hence the fixed "00": a carriage return, 0x0D,
            // becomes "_x000D_".
            static constexpr char kDigits[] = "0123456789ABCDEF";
            out += "_x00";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0xF];
            out += '_';
        }
    }
    out.append(text.substr(plain));
}

// Counts the fictitious 29 February 1900 that spreadsheets keep: days before
// March 1900 start from 1899-12-31, later ones from 1899-12-30.
std::optional<double> spreadsheet_serial(DateTime value) {
    static const std::int64_t kFirstDay = days_from_civil(1900, 1, 1);
    static const std::int64_t kLeapBugDay = days_from_civil(1900, 3, 1);
    const std::int64_t micros = value.micros();
    std::int64_t day = micros / DateTime::kMicrosPerDay;
    std::int64_t micros_of_day = micros % DateTime::kMicrosPerDay;
    // Division truncates toward zero, so a negative count needs flooring: -1 microsecond gives day
    // 0 and remainder -1, corrected to day -1 and kMicrosPerDay - 1.
    if (micros_of_day < 0) {
        --day;
        micros_of_day += DateTime::kMicrosPerDay;
    }
    if (day < kFirstDay)
        return std::nullopt;
    // 1 January 1900 gives 1 and 28 February gives 59; 1 March, counted from the earlier epoch,
    // gives 61, so 60 is never produced.
    const std::int64_t epoch =
        day >= kLeapBugDay ? days_from_civil(1899, 12, 30) : days_from_civil(1899, 12, 31);
    return static_cast<double>(day - epoch) +
           static_cast<double>(micros_of_day) / static_cast<double>(DateTime::kMicrosPerDay);
}

bool needs_space_preserved(std::string_view text) {
    const auto is_space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    return !text.empty() && (is_space(text.front()) || is_space(text.back()));
}

}  // namespace rwd::xlsx
