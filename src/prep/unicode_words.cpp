#include "prep/unicode_words.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace rwd {
namespace {

bool is_word_character(UChar32 c) {
    return c == '_' || (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

}  // namespace

std::string replace_non_word(std::string_view text, char replacement) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    icu::UnicodeString out;
    for (std::int32_t i = 0; i < unicode.length();) {
        const UChar32 c = unicode.char32At(i);
        out.append(is_word_character(c) ? c : static_cast<UChar32>(replacement));
        i += U16_LENGTH(c);
    }
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

std::string_view trim_underscores(std::string_view text) {
    const auto first = text.find_first_not_of('_');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of('_') - first + 1);
}

}  // namespace rwd
