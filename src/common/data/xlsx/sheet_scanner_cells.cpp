#include "common/data/xlsx/sheet_scanner.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

#include "common/data/text_utils.h"
#include "common/data/xlsx/byte_search.h"
#include "common/data/xlsx/part_error.h"

// What the scanner makes of rows and cells (their attributes and the events it
// hands on) and the one-pass reading of the usual cell; the XML is read in
// sheet_scanner.cpp.
namespace rwd::xlsx {
namespace {

std::optional<CellType> cell_type(std::string_view t) {
    if (t.size() == 1) {
        switch (t[0]) {
            case 's':
                return CellType::SharedString;
            case 'n':
                return CellType::Number;
            case 'b':
                return CellType::Boolean;
            case 'e':
                return CellType::Error;
            case 'd':
                return CellType::IsoDate;
            default:
                return std::nullopt;
        }
    }
    if (t == "str")
        return CellType::FormulaString;
    if (t == "inlineStr")
        return CellType::InlineString;
    return std::nullopt;
}

// Digits only, within 32 bits.
bool parse_whole_number(std::string_view digits, std::uint32_t& value) {
    // Nine digits cannot overflow: the usual style or row is read by this loop alone.
    if (!digits.empty() && digits.size() <= 9) {
        std::uint32_t n = 0;
        for (const char c : digits) {
            const auto digit = static_cast<unsigned>(c - '0');
            if (digit > 9)
                return false;
            n = n * 10 + digit;
        }
        value = n;
        return true;
    }
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ec == std::errc() && ptr == digits.data() + digits.size();
}

// Whether [p, end) starts with `literal`; a constant size lets the compiler inline the test.
template <std::size_t N>
bool starts_with(const char* p, const char* end, const char (&literal)[N]) {
    return end - p >= static_cast<std::ptrdiff_t>(N - 1) && std::memcmp(p, literal, N - 1) == 0;
}

}  // namespace

void SheetScanner::begin_element(Role role, const Attributes& a) {
    collecting_ = collects(role);
    // An empty attribute counts as an absent one, as spreadsheet programs read it.
    if (role == Role::Row) {
        if (block_ && first_row_ < 0 && a.r.empty())
            throw BlockNeedsContext{};
        std::int64_t row = row_ + 1;
        if (!a.r.empty()) {
            const std::string_view r = attribute_text(a, a.r);
            std::uint32_t number = 0;
            if (!parse_whole_number(r, number) || number == 0 || number > kMaxRows) {
                fail("numero di riga non valido " + quoted(r));
            }
            row = number - 1;
            if (row <= row_) {
                fail("la riga " + std::to_string(number) + " viene dopo la riga " +
                     std::to_string(row_ + 1));
            }
        }
        if (row >= kMaxRows)
            fail("troppe righe");
        row_ = row;
        column_ = -1;
        if (first_row_ < 0)
            first_row_ = row;
        sink_.row_start(static_cast<std::uint32_t>(row_));
    } else if (role == Role::Cell) {
        start_cell(a);
        value_.clear();
    }
}

void SheetScanner::start_cell(const Attributes& a) {
    std::int64_t column = column_ + 1;
    if (!a.r.empty()) {
        const std::string_view r = attribute_text(a, a.r);
        std::size_t i = 0;
        column = 0;
        while (i < r.size() && i < 4 && ((r[i] | 0x20) >= 'a' && (r[i] | 0x20) <= 'z')) {
            column = column * 26 + ((r[i] | 0x20) - 'a' + 1);
            ++i;
        }
        const bool digits_only = std::all_of(r.begin() + static_cast<std::ptrdiff_t>(i), r.end(),
                                             [](char c) { return c >= '0' && c <= '9'; });
        if (i == 0 || !digits_only || column > kMaxColumns) {
            fail("riferimento di cella non valido " + quoted(r));
        }
        --column;
        if (column <= column_) {
            fail("la cella " + quoted(r) + " viene dopo la cella " +
                 cell_reference(static_cast<std::uint32_t>(row_),
                                static_cast<std::uint32_t>(column_)));
        }
    }
    if (column >= kMaxColumns)
        fail("troppe colonne");
    column_ = column;

    CellType type = CellType::Number;
    if (!a.t.empty()) {
        const std::string_view t = attribute_text(a, a.t);
        const std::optional<CellType> known = cell_type(t);
        if (!known)
            fail("tipo di cella sconosciuto " + quoted(t));
        type = *known;
    }
    std::uint32_t style = 0;
    if (!a.s.empty()) {
        const std::string_view s = attribute_text(a, a.s);
        if (!parse_whole_number(s, style))
            fail("stile di cella non valido " + quoted(s));
    }
    cell_.row = static_cast<std::uint32_t>(row_);
    cell_.column = static_cast<std::uint32_t>(column_);
    cell_.type = type;
    cell_.style = style;
}

std::string_view SheetScanner::attribute_text(const Attributes& a, std::string_view attribute) {
    return a.escaped ? decoded(attribute) : attribute;
}

void SheetScanner::end_cell(std::string_view value) {
    // Texts are taken as they are, so bytes that are not UTF-8 are refused, never replaced.
    if (!is_ascii(value.data(), value.size()) && valid_utf8_prefix(value) != value.size())
        fail("testo non in UTF-8 valido nella cella " + cell_reference(cell_.row, cell_.column));
    cell_.value = value;
    sink_.cell(cell_);
}

// A row starts as <row r="7"> or with more plain attributes (spans,
// x14ac:dyDescent …) of which only r counts. Such a start tag, whole in
// [p, end), is read here in one pass; anything else (null) takes the general
// path, which reads it the same way.
const char* SheetScanner::quick_row(const char* p, const char* end) {
    if (end - p < 5 || std::memcmp(p + 1, "row", 3) != 0 || stack_.size() >= kMaxDepth)
        return nullptr;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    Attributes a;
    bool have_r = false;
    const char* q = p + 4;
    for (;;) {
        if (q == end)
            return nullptr;
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q != ' ' || end - q < 2 || !letter(q[1]))
            return nullptr;
        const char* name = ++q;
        while (q != end && (letter(*q) || (*q >= '0' && *q <= '9') || *q == ':'))
            ++q;
        if (end - q < 2 || q[0] != '=' || q[1] != '"')
            return nullptr;
        const auto name_size = static_cast<std::size_t>(q - name);
        const char* value = q + 2;
        q = find_first_of(value, end, '"', '&', '<');
        if (q == end || *q != '"')
            return nullptr;
        if (name_size == 1 && *name == 'r') {
            if (have_r)
                return nullptr;
            have_r = true;
            a.r = std::string_view(value, static_cast<std::size_t>(q - value));
        }
        ++q;
    }
    stack_.push_back({static_cast<std::uint32_t>(names_.size()), Role::Row});
    names_.append("row");
    begin_element(Role::Row, a);
    return q;
}

// Nearly every cell a spreadsheet program writes is <c> with some of r, s and t
// and either nothing, a plain <v> or an inline string's single <t>. Such a cell,
// whole in [p, end), is read here in one pass with the value left in place: the
// reference, style and type are checked as they are read. Anything else, or
// anything start_cell would refuse, gives null and takes the general path,
// which reads it the same way or reports the fault.
const char* SheetScanner::quick_cell(const char* p, const char* end) {
    if (end - p < 4 || p[1] != 'c' || stack_.size() + 3 > kMaxDepth)
        return nullptr;
    std::int64_t column = column_ + 1;
    std::uint32_t style = 0;
    CellType type = CellType::Number;
    bool have_r = false, have_s = false, have_t = false;
    const char* q = p + 2;
    bool empty = false;
    for (;;) {
        if (q == end)
            return nullptr;
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (end - q < 2 || q[1] != '>')
                return nullptr;
            q += 2;
            empty = true;
            break;
        }
        if (*q != ' ' || end - q < 5 || q[2] != '=' || q[3] != '"')
            return nullptr;
        const char name = q[1];
        q += 4;
        if (name == 'r' && !have_r) {
            // Up to three capitals, then digits: "XFD1048576" at most.
            std::int64_t letters = 0;
            const char* first = q;
            for (; q != end && *q >= 'A' && *q <= 'Z' && q - first < 3; ++q)
                letters = letters * 26 + (*q - 'A' + 1);
            const char* digits = q;
            q = skip_digits(q, end);
            if (q == first || q == digits || letters > kMaxColumns || letters - 1 <= column_)
                return nullptr;
            column = letters - 1;
            have_r = true;
        } else if (name == 's' && !have_s) {
            const char* digits = q;
            std::uint32_t number = 0;
            for (; q != end && *q >= '0' && *q <= '9' && q - digits < 9; ++q)
                number = number * 10 + static_cast<std::uint32_t>(*q - '0');
            if (q == digits)
                return nullptr;
            style = number;
            have_s = true;
        } else if (name == 't' && !have_t) {
            const char* value = q;
            q = find_first_of(q, end, '"', '&', '<');
            const std::optional<CellType> known =
                cell_type(std::string_view(value, static_cast<std::size_t>(q - value)));
            if (!known)
                return nullptr;
            type = *known;
            have_t = true;
        } else {
            return nullptr;
        }
        if (q == end || *q != '"')
            return nullptr;
        ++q;
    }
    if (column >= kMaxColumns)
        return nullptr;

    std::string_view value;
    if (!empty) {
        enum { Empty, Value, Inline } content = Empty;
        if (starts_with(q, end, "<v>") && type != CellType::InlineString) {
            q += 3;
            content = Value;
        } else if (starts_with(q, end, "<is><t>") && type == CellType::InlineString) {
            q += 7;
            content = Inline;
        }
        const char* text_end = find_first_of(q, end, '<', '&', '\r');
        value = std::string_view(q, static_cast<std::size_t>(text_end - q));
        q = text_end;
        if (content == Value && starts_with(q, end, "</v></c>")) {
            q += 8;
        } else if (content == Inline && starts_with(q, end, "</t></is></c>")) {
            q += 13;
        } else if (content == Empty && value.empty() && starts_with(q, end, "</c>")) {
            q += 4;
        } else {
            return nullptr;
        }
    }
    column_ = column;
    cell_.row = static_cast<std::uint32_t>(row_);
    cell_.column = static_cast<std::uint32_t>(column);
    cell_.type = type;
    cell_.style = style;
    end_cell(value);
    return q;
}

}  // namespace rwd::xlsx
