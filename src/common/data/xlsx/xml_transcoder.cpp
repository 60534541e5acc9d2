/*
 * Turns an incoming byte stream into UTF-8 chunks for sink_. Bytes first pile up in held_ until
 * detect can settle source_; from then on convert sends each chunk down the path for that
 * encoding. The UTF-16 path carries state between chunks: an odd byte in held_ and the first half
 * of a surrogate pair in high_surrogate_. Call finish once after the last feed: it forces a
 * decision on very short input and reports UTF-16 that stops midway.
 */
#include "common/data/xlsx/xml_transcoder.h"

#include <initializer_list>
#include <utility>

#include "common/data/single_byte_encodings.h"
#include "common/data/text_utils.h"
#include "common/data/xlsx/ooxml_escape.h"
#include "common/data/xlsx/part_error.h"

namespace rwd::xlsx {
namespace {

// A declaration longer than this is not one a workbook producer writes.
constexpr std::size_t kMaxDeclarationBytes = 1024;

// These live as long as the program, so high_bytes_ can point at one of them. In windows-1252,
// byte 0x80 is the euro sign, whose entry at index 0 is 3, E2, 82, AC.
constexpr auto kLatin1 = utf8_forms(latin1());
constexpr auto kLatin9 = utf8_forms(latin9());
constexpr auto kWindows1252 = utf8_forms(windows1252());

// The four characters XML counts as white space; isspace would also accept vertical tab and form
// feed.
bool is_xml_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The encoding named in the pseudo-attributes of an XML declaration (the text
// between "<?xml" and "?>"), empty when there is none.
std::string_view declared_encoding(std::string_view declaration) {
    // Walks name="value" pairs from left to right. With version="1.0" encoding='latin1' the first
    // turn steps over version and the second returns latin1. The result is a view into the
    // argument, so it must not outlive it.
    std::size_t i = 0;
    const auto skip_spaces = [&] {
        while (i < declaration.size() && is_xml_space(declaration[i]))
            ++i;
    };
    while (i < declaration.size()) {
        const std::size_t before = i;
        skip_spaces();
        // Space must come before each pair. This also keeps <?xml-stylesheet ...?> from being read
        // as a declaration, since "-" follows the opening there.
        if (i == before)
            return {};
        const std::size_t name_start = i;
        while (i < declaration.size() && declaration[i] != '=' && !is_xml_space(declaration[i]))
            ++i;
        const std::string_view name = declaration.substr(name_start, i - name_start);
        skip_spaces();
        // Trailing space after the last pair ends up here too, with an empty name.
        if (i == declaration.size() || declaration[i] != '=')
            return {};
        ++i;
        skip_spaces();
        if (i == declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
            return {};
        // The value ends at the same kind of quote that opened it, so the other kind may occur
        // inside.
        const std::size_t close = declaration.find(declaration[i], i + 1);
        if (close == std::string_view::npos)
            return {};
        if (name == "encoding")
            return declaration.substr(i + 1, close - i - 1);
        i = close + 1;
    }
    return {};
}

bool named(std::string_view lower, std::initializer_list<std::string_view> aliases) {
    for (const std::string_view alias : aliases) {
        if (lower == alias)
            return true;
    }
    return false;
}

}  // namespace

void XmlTranscoder::feed(std::string_view bytes) {
    if (source_ != Source::Unknown) {
        convert(bytes);
        return;
    }
    held_.append(bytes);
    // held_ must be empty before convert runs, because convert_utf16 would take its content for a
    // leftover odd byte.
    if (detect(false))
        convert(std::exchange(held_, {}));
}

void XmlTranscoder::finish() {
    if (source_ == Source::Unknown) {
        // With true, detect settles source_ whatever the length, or throws.
        detect(true);
        convert(std::exchange(held_, {}));
    }
    // Only UTF-16 input can leave either of these set at this point.
    if (!held_.empty() || high_surrogate_ != 0)
        throw PartError("testo UTF-16 troncato");
}

// Decides the encoding from the bytes held so far; false while more are needed.
bool XmlTranscoder::detect(bool complete) {
    const std::string_view head = held_;
    // The longest pattern tested below, unmarked UTF-16, takes four bytes.
    if (head.size() < 4 && !complete)
        return false;
    const auto take_mark = [&](std::string_view mark, Source source) {
        if (!head.starts_with(mark))
            return false;
        held_.erase(0, mark.size());
        source_ = source;
        return true;
    };
    if (take_mark("\xEF\xBB\xBF", Source::Utf8) || take_mark("\xFF\xFE", Source::Utf16LE) ||
        take_mark("\xFE\xFF", Source::Utf16BE)) {
        return true;
    }
    // UTF-16 without a mark shows itself by the zero bytes around "<?".
    if (head.starts_with(std::string_view("<\0?\0", 4))) {
        source_ = Source::Utf16LE;
        return true;
    }
    // The length must be given: a view made from the bare literal would end at its first zero
    // byte, be empty and match any input.
    if (head.starts_with(std::string_view("\0<\0?", 4))) {
        source_ = Source::Utf16BE;
        return true;
    }
    constexpr std::string_view kOpen = "<?xml";
    if (!head.starts_with(kOpen)) {
        // Four bytes "<?xm" may still grow into a declaration, while "<a>x" cannot.
        if (!complete && kOpen.starts_with(head))
            return false;
        source_ = Source::Utf8;
        return true;
    }
    // Only the first bytes count, so that the outcome is the same however the bytes come.
    const std::size_t close = head.substr(0, kMaxDeclarationBytes).find("?>");
    if (close == std::string_view::npos) {
        if (!complete && head.size() < kMaxDeclarationBytes)
            return false;
        source_ = Source::Utf8;  // not a declaration: the parser says what is wrong
        return true;
    }
    // The find cannot match inside "<?xml", so close is at least 5 and the subtraction does not
    // wrap.
    use_encoding(declared_encoding(head.substr(kOpen.size(), close - kOpen.size())));
    return true;
}

void XmlTranscoder::use_encoding(std::string_view name) {
    const std::string lower = ascii_lower(name);
    if (named(lower, {"", "utf-8", "utf8", "us-ascii", "ascii"})) {
        source_ = Source::Utf8;
        return;
    }
    // convert_single_byte uses high_bytes_ without a null check, so each branch below must set a
    // table or throw.
    source_ = Source::SingleByte;
    if (named(lower, {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "latin-1", "l1", "cp819",
                      "iso-ir-100"})) {
        high_bytes_ = &kLatin1;
    } else if (named(lower, {"iso-8859-15", "iso8859-15", "iso_8859-15", "latin-9", "latin9"})) {
        high_bytes_ = &kLatin9;
    } else if (named(lower, {"windows-1252", "cp1252", "x-cp1252"})) {
        high_bytes_ = &kWindows1252;
    } else if (lower.starts_with("utf-16") || lower.starts_with("utf16")) {
        // The declaration was readable one byte per character, which contradicts UTF-16.
        throw PartError("il testo dichiara la codifica " + quoted(name) +
                        " ma non è in UTF-16 (manca il segno di ordine dei byte)");
    } else {
        throw PartError("codifica dei caratteri non supportata: " + quoted(name));
    }
}

void XmlTranscoder::convert(std::string_view bytes) {
    switch (source_) {
        case Source::Utf8:
            if (!bytes.empty())
                sink_(bytes);
            break;
        case Source::SingleByte:
            convert_single_byte(bytes);
            break;
        case Source::Utf16LE:
        case Source::Utf16BE:
            convert_utf16(bytes);
            break;
        case Source::Unknown:
            break;
    }
}

void XmlTranscoder::convert_single_byte(std::string_view bytes) {
    // out_ is reused by the next chunk, so the sink may use its view only during the call.
    out_.clear();
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const char* run = p;
        while (p < end && static_cast<unsigned char>(*p) < 0x80)
            ++p;
        out_.append(run, p);
        if (p == end)
            break;
        // The cast matters where char is signed: 0xE9 would be negative, but here gives index
        // 0x69.
        const auto& form = (*high_bytes_)[static_cast<unsigned char>(*p) - 0x80];
        out_.append(form.data() + 1, static_cast<std::size_t>(form[0]));
        ++p;
    }
    if (!out_.empty())
        sink_(out_);
}

void XmlTranscoder::convert_utf16(std::string_view bytes) {
    out_.clear();
    // The text before a fault is handed on first, so that a reader meets the
    // faults in document order wherever the bytes were split.
    const auto unpaired = [&] {
        if (!out_.empty())
            sink_(out_);
        throw PartError("testo UTF-16 non valido (surrogato spaiato)");
    };
    const bool little = source_ == Source::Utf16LE;
    const auto put = [&](const char* pair) {
        const auto first = static_cast<unsigned char>(pair[0]);
        const auto second = static_cast<unsigned char>(pair[1]);
        const auto unit =
            static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        // Zero means no first half is waiting; a real one is at least 0xD800. The pair may span
        // two chunks.
        if (high_surrogate_ != 0) {
            if (!low)
                unpaired();
            // For example, D83D then DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            append_utf8(out_, 0x10000 + ((high_surrogate_ - 0xD800) << 10) + (unit - 0xDC00));
            high_surrogate_ = 0;
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            high_surrogate_ = unit;
        } else if (low) {
            unpaired();
        } else if (unit < 0x80) {
            out_ += static_cast<char>(unit);
        } else {
            append_utf8(out_, unit);
        }
    };
    // Completes the unit split by the previous chunk before the rest is paired up. Chunks of 3 and
    // 5 bytes give one unit, then one joined and two whole.
    if (!held_.empty() && !bytes.empty()) {
        held_ += bytes.front();
        bytes.remove_prefix(1);
        put(held_.data());
        held_.clear();
    }
    const std::size_t whole = bytes.size() & ~std::size_t{1};
    for (std::size_t i = 0; i < whole; i += 2)
        put(bytes.data() + i);
    if (whole < bytes.size())
        held_.assign(1, bytes.back());
    // A chunk may yield nothing, for instance a lone byte or a first half.
    if (!out_.empty())
        sink_(out_);
}

}  // namespace rwd::xlsx
