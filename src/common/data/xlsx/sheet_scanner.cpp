/*
 * Scans worksheet XML that arrives in chunks cut anywhere, without building a tree. feed passes
 * bytes to process, which consumes whole tags and runs of text and returns where it stopped; the
 * unread tail waits in pending_ for the next call. A stack of open elements gives each new one a
 * role from its parent, and text is kept in value_ only inside the element that carries the cell's
 * value. Closing a cell or a row hands it on. A sheet can also be scanned in blocks, each joined
 * to the scanner before it. finish comes after the last feed.
 */
#include "common/data/xlsx/sheet_scanner.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "common/data/text_utils.h"
#include "common/data/xlsx/ooxml_escape.h"
#include "common/data/xlsx/part_error.h"

namespace rwd::xlsx {
namespace {

// Bounds that keep a hostile sheet from growing memory without end.
constexpr std::size_t kMaxPendingBytes = 1 << 20;  // one tag
constexpr std::size_t kMaxValueBytes = 16 << 20;   // one cell's text
constexpr std::ptrdiff_t kMaxEntityBytes = 32;

// Separate bits, so one table byte can hold several classes: a letter is kNameStart | kNameChar =
// 3, a digit only kNameChar = 1.
enum CharClass : std::uint8_t { kNameChar = 1, kNameStart = 2, kSpace = 4 };

constexpr std::array<std::uint8_t, 256> make_classes() {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // Each byte of a multi-byte UTF-8 character is 0x80 or more, so a name never ends in the
        // middle of one. Such characters are accepted without being decoded.
        if (letter || c == '_' || c == ':' || c >= 0x80)
            t[c] |= kNameStart | kNameChar;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            t[c] |= kNameChar;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            t[c] |= kSpace;
    }
    return t;
}
constexpr std::array<std::uint8_t, 256> kClasses = make_classes();

bool has_class(char c, CharClass k) {
    // char may be signed, and without the cast a byte such as 0xC3 would index the table with a
    // negative number.
    return (kClasses[static_cast<unsigned char>(c)] & k) != 0;
}

const char* skip_spaces(const char* p, const char* end) {
    while (p < end && has_class(*p, kSpace))
        ++p;
    return p;
}

// Past the name at p (p itself when no name starts there).
const char* skip_name(const char* p, const char* end) {
    if (p == end || !has_class(*p, kNameStart))
        return p;
    ++p;
    while (p < end && has_class(*p, kNameChar))
        ++p;
    return p;
}

// The first `c` in [p, end), or null. Most runs in a worksheet are a few bytes
// long, where a plain loop beats a call to memchr.
const char* find_byte(const char* p, const char* end, char c) {
    // A run of 40 bytes has 32 checked by the loop and 8 by memchr. One of 32 or fewer ends with p
    // == end and never gets to memchr.
    const char* quick = end - p > 32 ? p + 32 : end;
    for (; p < quick; ++p) {
        if (*p == c)
            return p;
    }
    return p == end ? nullptr : static_cast<const char*>(std::memchr(p, c, end - p));
}

// The closing `quote` of an attribute value that starts at p, or null when it
// is not in [p, end); on the way, notes whether the value holds '<' or '&'.
// Values are a few bytes long: one pass instead of a search for each.
const char* find_value_end(const char* p, const char* end, char quote, bool& has_lt,
                           bool& has_amp) {
    // The flags are only ever raised here, so the caller clears them first. They cover the whole
    // value only when the closing quote was found.
    for (; p < end; ++p) {
        const char c = *p;
        if (c == quote)
            return p;
        has_lt |= c == '<';
        has_amp |= c == '&';
    }
    return nullptr;
}

// Drops a namespace prefix: "x:row" and "row" are treated alike, and the namespace itself is not
// looked at.
std::string_view local_name(std::string_view qname) {
    const std::size_t colon = qname.find(':');
    return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

}  // namespace

// row_ is 0-based and negative until there is a row to name; row_ = 4 is reported as "riga 5".
void SheetScanner::fail(const std::string& detail) const {
    if (row_ >= 0) {
        throw PartError("riga " + std::to_string(row_ + 1) + ": " + detail);
    }
    throw PartError(detail);
}

SheetScanner SheetScanner::for_block(SheetSink& sink) {
    SheetScanner block(sink);
    block.block_ = true;
    // Starts as if the root and its sheetData were already open: role_of needs that parent to
    // recognise a row, and between_rows looks for exactly this stack.
    block.stack_ = {{0, Role::Other}, {0, Role::SheetData}};
    return block;
}

// Two open elements, the root and sheetData, mean that no row is open. An empty pending_ means
// that no tag has been left half read.
bool SheetScanner::between_rows() const {
    return mode_ == Mode::Markup && pending_.empty() && stack_.size() == 2 &&
           stack_[1].role == Role::SheetData;
}

// The block's rows must follow those already read: with row_ = 99, a block starting at row 100
// fits and one starting at 99 does not. A negative first_row_ means the block met no row, which
// always fits.
bool SheetScanner::can_continue_after(const SheetScanner& block) const {
    return between_rows() && block.block_ && block.between_rows() &&
           (block.first_row_ < 0 || block.first_row_ > row_);
}

// To be called only when can_continue_after holds. The block's rows went to the sink it was built
// with, so only the position is taken over, and a block without rows leaves it as it was.
void SheetScanner::continue_after(const SheetScanner& block) {
    if (block.first_row_ >= 0) {
        row_ = block.row_;
        column_ = block.column_;
    }
}

void SheetScanner::feed(std::string_view bytes) {
    // Finish the piece carried over by moving in only as many new bytes as it
    // needs (doubling), then scan the rest of the new bytes where they are.
    std::size_t offset = 0;
    while (!pending_.empty() && offset < bytes.size()) {
        const std::size_t carried = pending_.size();
        const std::size_t take =
            std::min(bytes.size() - offset, std::max<std::size_t>(carried, 256));
        pending_.append(bytes.substr(offset, take));
        offset += take;
        const char* stop = process(pending_.data(), pending_.data() + pending_.size());
        const auto used = static_cast<std::size_t>(stop - pending_.data());
        // The carried piece is done, so the scan returns to the caller's bytes. With 10 bytes
        // carried and 256 added, a stop at 200 sets offset back from 256 to 190, the first new
        // byte not yet read.
        if (used >= carried) {
            offset -= pending_.size() - used;
            pending_.clear();
        } else {
            // Still inside the carried piece: drop what was read and go round again with more
            // bytes. Doubling keeps the repeated scans of a long tag proportional to its length.
            pending_.erase(0, used);
        }
        if (pending_.size() > kMaxPendingBytes)
            fail("elemento XML troppo lungo");
    }
    if (pending_.empty()) {
        const char* end = bytes.data() + bytes.size();
        // The tail is copied, so the unread bytes do not depend on the caller's buffer after the
        // call.
        pending_.assign(process(bytes.data() + offset, end), end);
    }
    if (pending_.size() > kMaxPendingBytes)
        fail("elemento XML troppo lungo");
}

// A document can end too soon in three ways: inside a comment, instruction or CDATA section, in
// the middle of a tag, or with its root still open.
void SheetScanner::finish() {
    if (mode_ != Mode::Markup || !pending_.empty() || !root_closed_) {
        fail("XML troncato: il documento finisce prima di chiudere i suoi elementi");
    }
}

// Consumes what it can of [p, end) and returns where it stopped: at the start
// of a piece that needs more bytes to be understood.
const char* SheetScanner::process(const char* p, const char* const end) {
    while (p < end) {
        if (mode_ != Mode::Markup) {
            const std::string_view terminator = mode_ == Mode::Comment       ? "-->"
                                                : mode_ == Mode::Instruction ? "?>"
                                                                             : "]]>";
            const char* next = skip_until(p, end, terminator);
            // No progress means that the bytes left are too few to rule out a terminator, so they
            // wait for the next chunk.
            if (next == p)
                return p;
            p = next;
            continue;
        }
        if (*p != '<') {
            const char* lt = find_byte(p, end, '<');
            const char* stop = lt ? lt : end;
            if (collecting_) {
                // A '<' in sight proves that the text run is complete, so an entity still open
                // there is an error rather than one cut by the chunk.
                p = append_text(p, stop, lt != nullptr);
                if (p != stop)
                    return p;
            } else {
                // Text outside a cell's value, such as the line breaks between rows, is dropped
                // without being checked or decoded.
                p = stop;
            }
            if (!lt)
                return p;
        }
        const char* next = nullptr;
        // Inside sheetData and rows a shorter path is tried first. When it returns null, the same
        // '<' goes to markup, which handles the general case.
        if (!stack_.empty()) {
            if (stack_.back().role == Role::Row) {
                next = quick_cell(p, end);
            } else if (stack_.back().role == Role::SheetData) {
                next = quick_row(p, end);
            }
        }
        if (next == nullptr)
            next = markup(p, end);
        // Null means the tag is cut by the end of the bytes. p still points at its '<', so the tag
        // is read again from the start once more bytes are there.
        if (next == nullptr)
            return p;
        // A line feed after a tag is a line end of its own, not the second half of a CR LF begun
        // before the tag.
        after_cr_ = false;
        p = next;
    }
    return p;
}

// Inside a comment, instruction or CDATA section: skips (or, for CDATA in a
// value, keeps) the bytes up to the terminator, holding back a possible start of it.
const char* SheetScanner::skip_until(const char* p, const char* end, std::string_view terminator) {
    const std::string_view haystack(p, static_cast<std::size_t>(end - p));
    const bool keep = mode_ == Mode::CData && collecting_;
    const std::size_t found = haystack.find(terminator);
    if (found != std::string_view::npos) {
        // CDATA content skips entity decoding: "&amp;" stays five characters here. Line ends are
        // still normalised.
        if (keep)
            append_raw(p, p + found);
        mode_ = Mode::Markup;
        after_cr_ = false;
        return p + found + terminator.size();
    }
    // Holds back one byte less than the terminator's length. For a comment, "ab--" gives up "ab"
    // and keeps "--", which a following '>' would complete. As the rest is consumed at once, a
    // long comment does not count towards kMaxPendingBytes.
    const char* stop = end - std::min(haystack.size(), terminator.size() - 1);
    if (keep)
        append_raw(p, stop);
    return stop;
}

// Appends character data with its entities decoded. Stops early, before an
// entity cut by the end of the bytes, when more bytes may follow.
const char* SheetScanner::append_text(const char* p, const char* stop, bool complete) {
    while (p < stop) {
        const char* amp = find_byte(p, stop, '&');
        if (amp == nullptr) {
            append_raw(p, stop);
            return stop;
        }
        append_raw(p, amp);
        const std::ptrdiff_t room = std::min(stop - amp, kMaxEntityBytes);
        const auto* semi = static_cast<const char*>(std::memchr(amp, ';', room));
        if (semi == nullptr) {
            // A chunk ending in "&am" stops at the '&'. The text before it has already been
            // appended, so returning an earlier position would add it twice. From 32 bytes on
            // without a ';', waiting cannot help.
            if (!complete && stop - amp < kMaxEntityBytes)
                return amp;
            fail("entità XML non valida " + quoted(std::string_view(amp, room)));
        }
        append_entity(std::string_view(amp + 1, semi - amp - 1), value_);
        // After an entity, a line feed stands alone: a CR, an entity and an LF give two line ends.
        after_cr_ = false;
        p = semi + 1;
    }
    return stop;
}

// Appends text as XML reads it: CR LF and a lone CR become LF.
void SheetScanner::append_raw(const char* p, const char* q) {
    // An empty run must leave after_cr_ alone, since a CR at the end of the previous piece may
    // still be waiting for its LF.
    if (p == q)
        return;
    if (after_cr_ && *p == '\n')
        ++p;
    after_cr_ = false;
    while (p < q) {
        const char* cr = find_byte(p, q, '\r');
        if (cr == nullptr) {
            value_.append(p, q);
            break;
        }
        value_.append(p, cr);
        value_ += '\n';
        p = cr + 1;
        if (p == q) {
            // The CR has already become a line feed, but its LF may open the next piece. "a", CR
            // in one chunk and LF, "b" in the next give one line end: the flag makes the next call
            // skip that LF.
            after_cr_ = true;
        } else if (*p == '\n') {
            ++p;
        }
    }
    if (value_.size() > kMaxValueBytes)
        fail("testo di una cella troppo lungo");
}

// Takes the name without '&' and ';'. Only the five predefined names are known, because markup
// refuses a DTD and so no document can declare others.
void SheetScanner::append_entity(std::string_view entity, std::string& out) {
    if (entity == "lt") {
        out += '<';
    } else if (entity == "gt") {
        out += '>';
    } else if (entity == "amp") {
        out += '&';
    } else if (entity == "quot") {
        out += '"';
    } else if (entity == "apos") {
        out += '\'';
    } else if (entity.size() > 1 && entity[0] == '#') {
        // "#x41" leaves the digits "41", read in base 16 as 65 and appended as 'A'; "#65" gives
        // the same in base 10.
        const bool hex = entity[1] == 'x';
        const std::string_view digits = entity.substr(hex ? 2 : 1);
        std::uint32_t cp = 0;
        const auto [ptr, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        // The whole text must be digits, so "#12z" fails on ptr and a number too big for 32 bits
        // fails on ec. Zero, surrogates and values above 0x10FFFF are refused before append_utf8
        // sees them.
        const bool valid = !digits.empty() && ec == std::errc() &&
                           ptr == digits.data() + digits.size() && cp != 0 && cp <= 0x10FFFF &&
                           !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!valid)
            fail("riferimento a carattere non valido " + quoted(entity));
        append_utf8(out, cp);
    } else {
        fail("entità XML sconosciuta " + quoted(entity));
    }
}

// Returns the position after the piece it handled, or null when the bytes end too soon to tell.
// For a comment, an instruction or CDATA it only sets the mode, and process then looks for the
// terminator.
const char* SheetScanner::markup(const char* p, const char* end) {
    if (end - p < 2)
        return nullptr;
    switch (p[1]) {
        case '/':
            return end_tag(p, end);
        case '?':
            mode_ = Mode::Instruction;
            return p + 2;
        case '!': {
            constexpr std::string_view kComment = "<!--";
            constexpr std::string_view kCData = "<![CDATA[";
            constexpr std::string_view kDoctype = "<!DOCTYPE";
            const std::string_view have(p, std::min<std::size_t>(end - p, kCData.size()));
            if (have.starts_with(kComment)) {
                mode_ = Mode::Comment;
                return p + kComment.size();
            }
            if (have.starts_with(kCData)) {
                mode_ = Mode::CData;
                return p + kCData.size();
            }
            // "<!-" may still become a comment and "<!D" a DOCTYPE, so both wait for more bytes.
            // "<!x" begins none of the three and fails at once.
            if (have.size() < kCData.size() &&
                (kComment.starts_with(have) || kCData.starts_with(have) ||
                 kDoctype.starts_with(have))) {
                return nullptr;
            }
            if (have.starts_with(kDoctype))
                fail("dichiarazione DTD non ammessa");
            fail("XML non valido: '<!' non apre né un commento né una sezione CDATA");
        }
        default:
            return start_tag(p, end);
    }
}

// Nothing in the scanner changes until the closing '>' has been read, so a tag cut by the chunk
// can return null at any point and be parsed again from the start.
const char* SheetScanner::start_tag(const char* p, const char* end) {
    const char* name_end = skip_name(p + 1, end);
    if (name_end == p + 1)
        fail("XML non valido: '<' fuori posto");
    // "<ro" at the end of the bytes may still become "<row", so a name that touches the end is not
    // trusted yet.
    if (name_end == end)
        return nullptr;
    const std::string_view qname(p + 1, static_cast<std::size_t>(name_end - p - 1));
    // Must come before the push below: role_of takes the top of the stack as the parent.
    const Role role = role_of(local_name(qname));
    const bool wanted = role == Role::Row || role == Role::Cell;

    Attributes attributes;
    bool self_closing = false;
    const char* q = name_end;
    for (;;) {
        const char* spaced = q;
        q = skip_spaces(q, end);
        if (q == end)
            return nullptr;
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (q + 1 == end)
                return nullptr;
            if (q[1] != '>')
                fail("XML non valido nel tag " + quoted(qname));
            self_closing = true;
            q += 2;
            break;
        }
        const char* attribute_end = skip_name(q, end);
        // q == spaced means no space came before the attribute, so a second attribute stuck to the
        // closing quote of the first is refused.
        if (q == spaced || attribute_end == q)
            fail("XML non valido nel tag " + quoted(qname));
        const std::string_view attribute(q, static_cast<std::size_t>(attribute_end - q));
        q = skip_spaces(attribute_end, end);
        if (q == end)
            return nullptr;
        if (*q != '=')
            fail("XML non valido nel tag " + quoted(qname));
        q = skip_spaces(q + 1, end);
        if (q == end)
            return nullptr;
        const char quote = *q;
        if (quote != '"' && quote != '\'')
            fail("XML non valido nel tag " + quoted(qname));
        bool has_lt = false;
        bool has_amp = false;
        const char* close = find_value_end(q + 1, end, quote, has_lt, has_amp);
        if (close == nullptr)
            return nullptr;
        if (has_lt)
            fail("XML non valido: '<' in un attributo di " + quoted(qname));
        const std::string_view value(q + 1, static_cast<std::size_t>(close - q - 1));
        q = close + 1;
        // Values are kept only for rows and cells, and only under one-letter names; other
        // attributes are still checked for form. If a name is repeated, the last value wins.
        if (wanted && attribute.size() == 1) {
            attributes.escaped |= has_amp;
            switch (attribute[0]) {
                case 'r':
                    attributes.r = value;
                    break;
                case 't':
                    attributes.t = value;
                    break;
                case 's':
                    attributes.s = value;
                    break;
                default:
                    break;
            }
        }
    }

    if (root_closed_)
        fail("XML non valido: contenuto dopo la fine del documento");
    if (stack_.size() >= kMaxDepth)
        fail("XML annidato troppo in profondità");
    // The open names lie end to end in one string, and each stack entry keeps where its own
    // begins: worksheet, sheetData, row start at 0, 9 and 18. Closing an element just cuts the
    // string back.
    stack_.push_back({static_cast<std::uint32_t>(names_.size()), role});
    names_.append(qname);
    // The attribute values are views into the bytes being scanned, either pending_ or the caller's
    // chunk, so they hold only while this tag is being handled.
    begin_element(role, attributes);
    // An element such as <row/> takes the same way out as one with an end tag, so its row still
    // ends properly.
    if (self_closing)
        close_element();
    return q;
}

const char* SheetScanner::end_tag(const char* p, const char* end) {
    // Usually the tag is exactly the name of the open element and '>'.
    if (!stack_.empty()) {
        const std::string_view open = std::string_view(names_).substr(stack_.back().name_offset);
        const auto size = static_cast<std::size_t>(end - p);
        // For an open "c", "</c>" has '>' at p[3] and the scan goes on at p + 4. The size test
        // comes first, so no byte past the end is read.
        if (size > open.size() + 2 && p[open.size() + 2] == '>' &&
            std::memcmp(p + 2, open.data(), open.size()) == 0) {
            close_element();
            return p + open.size() + 3;
        }
    }
    // Left for this path are a tag cut by the chunk, spaces before '>' as in "</row >", and a name
    // that does not match. Names are compared with their prefix.
    const char* gt = find_byte(p + 2, end, '>');
    if (gt == nullptr)
        return nullptr;
    const char* name_end = skip_name(p + 2, gt);
    const std::string_view qname(p + 2, static_cast<std::size_t>(name_end - p - 2));
    if (skip_spaces(name_end, gt) != gt || stack_.empty() ||
        std::string_view(names_).substr(stack_.back().name_offset) != qname) {
        fail("XML non valido: chiusura inattesa " + quoted("</" + std::string(qname) + ">"));
    }
    close_element();
    return gt + 1;
}

// What an element is, from its local name and its parent: only the path
// worksheet/sheetData/row/c/(v | is/(t | r/t)) matters.
SheetScanner::Role SheetScanner::role_of(std::string_view local) const {
    // Once an element is Other, so is all below it, except for sheetData directly under the root.
    // Thus a <t> inside a phonetic run of an inline string is Other, and its text is not
    // collected.
    const Role parent = stack_.empty() ? Role::Other : stack_.back().role;
    switch (parent) {
        case Role::Other:
            return stack_.size() == 1 && local == "sheetData" ? Role::SheetData : Role::Other;
        case Role::SheetData:
            return local == "row" ? Role::Row : Role::Other;
        case Role::Row:
            return local == "c" ? Role::Cell : Role::Other;
        case Role::Cell:
            if (local == "v")
                return Role::Value;
            return local == "is" ? Role::InlineString : Role::Other;
        case Role::InlineString:
            if (local == "t")
                return Role::Text;
            return local == "r" ? Role::Run : Role::Other;
        case Role::Run:
            return local == "t" ? Role::Text : Role::Other;
        default:
            return Role::Other;
    }
}

// The result is a view of either the attribute itself or scratch_, so it must be used before the
// next call that decodes.
std::string_view SheetScanner::decoded(std::string_view attribute) {
    if (find_byte(attribute.data(), attribute.data() + attribute.size(), '&') == nullptr)
        return attribute;
    scratch_.clear();
    for (std::size_t i = 0; i < attribute.size(); ++i) {
        if (attribute[i] != '&') {
            scratch_ += attribute[i];
            continue;
        }
        const std::size_t semi = attribute.find(';', i);
        if (semi == std::string_view::npos)
            fail("entità XML non valida " + quoted(attribute));
        append_entity(attribute.substr(i + 1, semi - i - 1), scratch_);
        // Lands on the ';', which the loop's increment then steps over.
        i = semi;
    }
    return scratch_;
}

// Only the element that carries the cell's type of value contributes to it: a
// stray cached <v> beside an inline string, or an <is> beside a <v>, does not.
bool SheetScanner::collects(Role role) const {
    if (role == Role::Value)
        return cell_.type != CellType::InlineString;
    return role == Role::Text && cell_.type == CellType::InlineString;
}

void SheetScanner::close_element() {
    if (block_ && stack_.size() <= 2)
        throw BlockNeedsContext{};
    const Role role = stack_.back().role;
    names_.resize(stack_.back().name_offset);
    stack_.pop_back();
    // Worked out again from the new top of the stack: after a child closes inside a value, the
    // text that follows still belongs to that value.
    collecting_ = !stack_.empty() && collects(stack_.back().role);
    // From here on start_tag refuses another element, and finish can succeed.
    if (stack_.empty())
        root_closed_ = true;
    if (role == Role::Cell) {
        end_cell(value_);
    } else if (role == Role::Row) {
        sink_.row_end();
    }
}

}  // namespace rwd::xlsx
