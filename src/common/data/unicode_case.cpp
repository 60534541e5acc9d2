#include "common/data/unicode_case.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace rwd {

std::string lower_case(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    // The root locale: no Turkish or Lithuanian special cases.
    unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

}  // namespace rwd
