#include "prep/pdd_mapping.h"

#include <cmath>

#include "common/data/text_utils.h"
#include "common/data/unicode_case.h"
#include "prep/unicode_words.h"

namespace rwd {

std::string normalize_pdd_key(std::string_view key_text) {
    return std::string(trim_underscores(replace_non_word(lower_case(key_text), '_')));
}

PddMapping _parse_pdd_mapping(std::string_view text) {
    PddMapping mapping;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trim_blanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty())
            continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            throw PddFormatError("Formato non valido (manca ':'): " + std::string(line));
        const std::string_view key = trim_blanks(line.substr(0, colon));
        const std::string_view value = trim_blanks(line.substr(colon + 1));
        const std::optional<double> number = parse_decimal(value);
        // An infinite dose could not be written to a workbook.
        if (!number || !std::isfinite(*number)) {
            throw PddFormatError("Valore PDD non numerico per la chiave '" + std::string(key) +
                                 "': " + std::string(value));
        }
        mapping[normalize_pdd_key(key)] = *number;
    }
    return mapping;
}

}  // namespace rwd
