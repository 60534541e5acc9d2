#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "common/data/datetime.h"

namespace rwd {

enum class Kind : std::uint8_t { Missing, Integer, Real, Text, DateTime, Boolean };

// Name of a kind for messages ("testo", "numero", ...).
std::string_view kind_name(Kind kind);

// One cell value on its own, owning its text. Tables store cells more compactly
// (see Column); Cell is for names, single lookups and building tables.
// A real that is not a number is a missing cell.
class Cell {
public:
    Cell() = default;
    Cell(std::int64_t v) : value_(v) {}
    Cell(int v) : value_(static_cast<std::int64_t>(v)) {}
    Cell(double v);
    Cell(std::string v) : value_(std::move(v)) {}
    Cell(std::string_view v) : value_(std::string(v)) {}
    Cell(const char* v) : value_(std::string(v)) {}
    Cell(DateTime v) : value_(v) {}
    static Cell boolean(bool v) {
        Cell c;
        c.value_ = v;
        return c;
    }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool is_missing() const { return kind() == Kind::Missing; }
    bool is_number() const { return kind() == Kind::Integer || kind() == Kind::Real; }

    std::int64_t integer() const { return std::get<std::int64_t>(value_); }
    double real() const { return std::get<double>(value_); }
    const std::string& text() const { return std::get<std::string>(value_); }
    DateTime datetime() const { return std::get<DateTime>(value_); }
    bool boolean() const { return std::get<bool>(value_); }

    // Integer, real or boolean as a real; anything else is not a number.
    double as_double() const;

    // Same kind family and equal value: integer 2 equals real 2.0; missing equals missing.
    friend bool operator==(const Cell& a, const Cell& b);

private:
    std::variant<std::monostate, std::int64_t, double, std::string, DateTime, bool> value_;
};

// The text form of a cell: a text is itself, an integer its digits, a real its
// shortest round-trip form (".0" when whole), a boolean "True"/"False", a
// date-time "YYYY-MM-DD HH:MM:SS", missing "nan".
std::string cell_text(const Cell& cell);

// Shortest round-trip text of a real, as Python's repr writes it (77.0, 0.5, 1e+16, inf).
std::string real_text(double value);

}  // namespace rwd

namespace rwd {

// A non-owning look at one cell, as tables hand them out; the text stays valid
// while the table that holds it lives.
struct CellView {
    Kind kind = Kind::Missing;
    std::int64_t integer = 0;  // integer, date-time micros, boolean 0/1
    double real = 0.0;
    std::string_view text;

    bool is_missing() const { return kind == Kind::Missing; }
    DateTime datetime() const { return DateTime::from_micros(integer); }
    Cell to_cell() const;
};

CellView view_of(const Cell& cell);

// Equality as grouping and joining use it: integers, reals and booleans by
// value (2 == 2.0, True == 1), texts by bytes,
// date-times by time; different families are unequal; missing equals missing.
bool cells_equal(const CellView& a, const CellView& b);

// Hash consistent with cells_equal.
std::size_t cell_hash(const CellView& a);

// Order of two non-missing cells: numbers (booleans as 0/1) by value, texts by
// code point, date-times in time order. Throws OrderError for kinds that have
// no order between them.
std::weak_ordering compare_cells(const CellView& a, const CellView& b);

}  // namespace rwd
