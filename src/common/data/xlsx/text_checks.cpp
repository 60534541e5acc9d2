/*
 * Checks texts against the limits of a workbook and formats counts. Lengths are taken in UTF-16
 * units straight from the UTF-8 bytes, without converting the text. sheet_name_problem runs its
 * tests in order and returns the first failure, so a name is measured only once is_xml_utf8 has
 * accepted it.
 */
#include "common/data/xlsx/text_checks.h"

#include <fmt/format.h>

#include <cstdint>

#include "common/data/text_utils.h"

namespace rwd::xlsx {
namespace {

constexpr std::size_t kMaxSheetName = 31;

}  // namespace

bool is_xml_utf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        std::uint32_t cp = 0;
        // 0xC0, 0xC1 and bytes above 0xF4 never start a valid sequence; they and stray
        // continuation bytes fall through to the refusal.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Refuses overlong forms: E0 80 AF decodes to 0x2F, below the 0x800 that a three-byte
        // sequence must reach.
        static constexpr std::uint32_t kMinOfLength[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinOfLength[extra] || cp > 0x10FFFF)
            return false;
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
            return false;
        p += extra + 1;
    }
    return true;
}

// Two UTF-16 units for a code point past U+FFFF (a four-byte UTF-8 sequence).
std::size_t utf16_length(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes add nothing, so each sequence counts once, through its lead byte.
        n += (byte & 0xC0) != 0x80;
        n += byte >= 0xF0;
    }
    return n;
}

std::string grouped(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For 32767 the dot comes at i = 2, where 5 - 2 = 3 digits remain.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += '.';
        text += digits[i];
    }
    return text;
}

// A UTF-16 unit takes at least one UTF-8 byte, so only longer texts are counted.
bool fits_a_cell(std::string_view text) {
    return text.size() <= kMaxCellText || utf16_length(text) <= kMaxCellText;
}

std::optional<std::string> sheet_name_problem(const std::string& name) {
    if (name.empty())
        return "il nome del foglio è vuoto";
    if (!is_xml_utf8(name))
        return fmt::format("il nome del foglio \"{}\" non è testo valido", name);
    if (utf16_length(name) > kMaxSheetName) {
        return fmt::format("il nome del foglio \"{}\" supera i {} caratteri", name, kMaxSheetName);
    }
    if (name.find_first_of("[]:*?/\\") != std::string::npos) {
        return fmt::format(
            "il nome del foglio \"{}\" contiene uno dei caratteri vietati [ ] : * ? / \\", name);
    }
    // front() and back() need a non-empty name, which the first test ensures.
    if (name.front() == '\'' || name.back() == '\'') {
        return fmt::format("il nome del foglio \"{}\" inizia o finisce con un apostrofo", name);
    }
    // Compared in lower case, so History and HISTORY are refused as well.
    if (ascii_lower(name) == "history") {
        return fmt::format("il nome del foglio \"{}\" è riservato da Excel", name);
    }
    return std::nullopt;
}

}  // namespace rwd::xlsx
