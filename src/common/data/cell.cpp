/*
 * Gives cells their equality, hash, order and text. Cells are compared through CellView, which
 * view_of fills from a Cell and to_cell turns back, so both forms follow the same rules. Integers,
 * reals and booleans form one numeric family compared by value, while texts and date-times compare
 * only with their own kind. cells_equal, cell_hash and compare_cells must change together: values
 * that are equal need the same hash and, where they have an order, must compare as equivalent.
 */
#include "common/data/cell.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

#include "common/data/error.h"

namespace rwd {

// These names end up in the error messages, which are in Italian.
std::string_view kind_name(Kind kind) {
    switch (kind) {
        case Kind::Missing: return "vuoto";
        case Kind::Integer: return "intero";
        case Kind::Real: return "reale";
        case Kind::Text: return "testo";
        case Kind::DateTime: return "data";
        case Kind::Boolean: return "booleano";
    }
    return "?";
}

Cell::Cell(double v) {
    // A NaN is not stored, so value_ keeps its default and no cell built here holds a NaN real.
    if (!std::isnan(v)) value_ = v;
}

double Cell::as_double() const {
    switch (kind()) {
        case Kind::Integer: return static_cast<double>(integer());
        case Kind::Real: return real();
        case Kind::Boolean: return boolean() ? 1.0 : 0.0;
        // Missing cells, texts and date-times have no number, which callers see as NaN.
        default: return std::nan("");
    }
}

bool operator==(const Cell& a, const Cell& b) { return cells_equal(view_of(a), view_of(b)); }

Cell CellView::to_cell() const {
    switch (kind) {
        case Kind::Missing: return Cell();
        case Kind::Integer: return Cell(integer);
        case Kind::Real: return Cell(real);
        case Kind::Text: return Cell(text);
        case Kind::DateTime: return Cell(datetime());
        case Kind::Boolean: return Cell::boolean(integer != 0);
    }
    return Cell();
}

// Booleans travel as 0 or 1 and date-times as microseconds, both in `integer`. That lets the
// functions below compare them as plain integers, with `kind` telling them apart.
CellView view_of(const Cell& cell) {
    CellView v;
    v.kind = cell.kind();
    switch (v.kind) {
        case Kind::Missing: break;
        case Kind::Integer: v.integer = cell.integer(); break;
        case Kind::Real: v.real = cell.real(); break;
        case Kind::Text: v.text = cell.text(); break;
        case Kind::DateTime: v.integer = cell.datetime().micros(); break;
        case Kind::Boolean: v.integer = cell.boolean() ? 1 : 0; break;
    }
    return v;
}

namespace {

bool is_numeric(Kind k) { return k == Kind::Integer || k == Kind::Real || k == Kind::Boolean; }

// Compares an integer with a real exactly (no rounding of large integers).
std::partial_ordering compare_int_real(std::int64_t i, double r) {
    if (std::isnan(r)) return std::partial_ordering::unordered;
    // Reals outside the range of std::int64_t are settled first, since converting them would be
    // undefined. The lower test is strict because -2^63 is itself a valid integer, while 2^63 is
    // not.
    if (r >= 9223372036854775808.0) return std::partial_ordering::less;
    if (r < -9223372036854775808.0) return std::partial_ordering::greater;
    const double t = std::trunc(r);
    const auto ti = static_cast<std::int64_t>(t);
    // Different whole parts decide at once; otherwise the fraction does. For 2 against 2.5 the
    // whole parts agree and the fraction 0.5 makes the integer less; for -2 against -2.5 the
    // fraction is -0.5 and the integer is greater.
    if (i != ti) return i <=> ti;
    const double frac = r - t;
    if (frac > 0) return std::partial_ordering::less;
    if (frac < 0) return std::partial_ordering::greater;
    return std::partial_ordering::equivalent;
}

std::partial_ordering compare_numbers(const CellView& a, const CellView& b) {
    const bool ar = a.kind == Kind::Real;
    const bool br = b.kind == Kind::Real;
    if (!ar && !br) return a.integer <=> b.integer;
    if (ar && br) return a.real <=> b.real;
    // compare_int_real wants the integer first, so the operands are swapped and `0 <=>` turns the
    // answer round again.
    if (ar) return 0 <=> compare_int_real(b.integer, a.real);
    return compare_int_real(a.integer, b.real);
}

}  // namespace

bool cells_equal(const CellView& a, const CellView& b) {
    // Numbers are equal across kinds, so 2, 2.0 and, for 1, True all match by value; this must
    // come before the test for equal kinds.
    if (is_numeric(a.kind) && is_numeric(b.kind)) return compare_numbers(a, b) == 0;
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        // Two missing cells are equal, unlike two NaN reals.
        case Kind::Missing: return true;
        case Kind::Text: return a.text == b.text;
        case Kind::DateTime: return a.integer == b.integer;
        default: return false;
    }
}

std::size_t cell_hash(const CellView& a) {
    switch (a.kind) {
        case Kind::Missing: return 0x9e3779b97f4a7c15ULL;
        case Kind::Integer:
        case Kind::Boolean: return std::hash<std::int64_t>{}(a.integer);
        case Kind::Real: {
            // A whole real in integer range hashes as that integer, because cells_equal makes 2.0
            // equal to 2. The range is tested before the cast, and infinities and NaN fall through
            // to the hash of a double.
            const double t = std::trunc(a.real);
            if (t == a.real && t >= -9223372036854775808.0 && t < 9223372036854775808.0) {
                return std::hash<std::int64_t>{}(static_cast<std::int64_t>(t));
            }
            return std::hash<double>{}(a.real);
        }
        case Kind::Text: return std::hash<std::string_view>{}(a.text);
        // The constant keeps a date-time from sharing its hash with the integer of the same value;
        // cells_equal tells them apart in any case.
        case Kind::DateTime: return std::hash<std::int64_t>{}(a.integer) ^ 0x5bd1e995;
    }
    return 0;
}

std::weak_ordering compare_cells(const CellView& a, const CellView& b) {
    if (is_numeric(a.kind) && is_numeric(b.kind)) {
        const auto o = compare_numbers(a, b);
        if (o == std::partial_ordering::less) return std::weak_ordering::less;
        if (o == std::partial_ordering::greater) return std::weak_ordering::greater;
        // A view holding a NaN would also end here, as a weak ordering has no unordered result.
        return std::weak_ordering::equivalent;
    }
    if (a.kind == b.kind) {
        if (a.kind == Kind::Text) {
            const int c = a.text.compare(b.text);
            return c < 0 ? std::weak_ordering::less
                         : (c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent);
        }
        if (a.kind == Kind::DateTime) return a.integer <=> b.integer;
    }
    // Two missing cells land here as well, so callers must set them aside before comparing, as
    // chosen_rows does in aggregate.cpp.
    throw OrderError("impossibile ordinare valori di tipo " + std::string(kind_name(a.kind)) +
                     " e " + std::string(kind_name(b.kind)) + " (" + cell_text(a.to_cell()) +
                     ", " + cell_text(b.to_cell()) + ")");
}

std::string real_text(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buf[64];
    // Without a precision, std::to_chars writes the fewest digits that read back as the same
    // double. The code below only rearranges those digits and never rounds.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    // sci is "[-]d[.ddd]e[+-]XX"
    const bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    const std::size_t e_pos = sci.find('e');
    std::string digits;
    for (char ch : sci.substr(0, e_pos)) {
        if (ch != '.') digits += ch;
    }
    int exponent = 0;
    // std::from_chars accepts a minus sign but not a plus, so a plus is stepped over.
    std::from_chars(sci.data() + e_pos + 1 + (sci[e_pos + 1] == '+' ? 1 : 0),
                    sci.data() + sci.size(), exponent);
    std::string out = negative ? "-" : "";
    // Very small and very large values keep an exponent of at least two digits: 1e16 gives "1e+16"
    // and 0.00001 gives "1e-05".
    if (exponent < -4 || exponent >= 16) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "e-" : "e+";
        const int mag = exponent < 0 ? -exponent : exponent;
        if (mag < 10) out += '0';
        out += std::to_string(mag);
        return out;
    }
    // For 0.00012 the digits are "12" and the exponent is -4, so three zeros follow the point.
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    // The exponent tells how many digits stand before the point. 1234.5 has digits "12345" and
    // exponent 3, so the point follows the fourth; 1500 has only "15", which is padded with two
    // zeros. The ".0" added to whole values sets a real's text apart from an integer's.
    const auto int_len = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= int_len) {
        out += digits;
        out.append(int_len - digits.size(), '0');
        out += ".0";
    } else {
        out.append(digits, 0, int_len);
        out += '.';
        out.append(digits, int_len);
    }
    return out;
}

std::string cell_text(const Cell& cell) {
    switch (cell.kind()) {
        case Kind::Missing: return "nan";
        case Kind::Integer: return std::to_string(cell.integer());
        case Kind::Real: return real_text(cell.real());
        case Kind::Text: return cell.text();
        case Kind::DateTime: return cell.datetime().to_string();
        case Kind::Boolean: return cell.boolean() ? "True" : "False";
    }
    return "";
}

}  // namespace rwd
