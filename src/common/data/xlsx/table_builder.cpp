/*
 * Decodes scanned cells into typed values and lays them out column by column, refusing sheets that
 * are too large or too sparse. Control runs through row_start, then cell, add_value or add_text
 * for the row's cells, then row_end, with finish once at the end. decode_cell uses none of the
 * builder's state, while inline and formula texts are interned in the shared pool. Blanks are
 * added late: pending_empty_ holds empty rows until a later value proves them needed, and a column
 * is padded only when it next gets a value or in finish. present_ and stored_ feed the size limits
 * along the way.
 */
#include "common/data/xlsx/table_builder.h"

#include <algorithm>
#include <charconv>
#include <new>

#include "common/data/date_coercion.h"

#include "common/data/xlsx/number_literal.h"
#include "common/data/xlsx/ooxml_escape.h"
#include "common/data/xlsx/part_error.h"

namespace rwd::xlsx {
namespace {

// A table that big would not fit in memory anyway.
constexpr std::size_t kMaxTableCells = std::size_t{1} << 28;
// A sheet may span this many cells whatever it holds; past it, at most this
// many cells per heading or value. A few far-apart cells of a damaged or
// hostile file would otherwise cost gigabytes of missing cells.
constexpr std::size_t kAlwaysAllowedCells = std::size_t{1} << 22;
// The two allowances meet at 65,536 values: 64 x 65,536 is 4,194,304, or 1 << 22. Beyond that the
// limit grows with the values read.
constexpr std::size_t kMaxCellsPerValue = 64;

bool is_xml_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trim_xml_spaces_around(std::string_view s) {
    while (!s.empty() && is_xml_space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_xml_space(s.back()))
        s.remove_suffix(1);
    return s;
}

// Inline: a stored value almost never has blanks around it.
inline std::string_view trim_xml_spaces(std::string_view s) {
    if (s.empty() || (!is_xml_space(s.front()) && !is_xml_space(s.back())))
        return s;
    return trim_xml_spaces_around(s);
}

[[noreturn]] void bad_value(const ScannedCell& cell, std::string_view what) {
    throw PartError(std::string(what) + " nella cella " + cell_reference(cell.row, cell.column) +
                    ": " + quoted(cell.value));
}

CellValue decode_number(const ScannedCell& cell, const CellDecoding& decoding) {
    const std::string_view v = trim_xml_spaces(cell.value);
    if (v.empty())
        return {};
    const std::vector<bool>& date_styles = *decoding.date_styles;
    // A style index past the end of date_styles counts as not a date, so an empty list makes every
    // number cell a plain number.
    const bool is_date = cell.style < date_styles.size() && date_styles[cell.style];

    const std::optional<std::int64_t> integer = try_integer_literal(v);
    if (integer && !is_date)
        return {Kind::Integer, *integer};

    // An integer's double is the one its text parses to: no second parse.
    const std::optional<double> real =
        integer ? std::optional<double>(static_cast<double>(*integer)) : try_real_literal(v);
    if (!real)
        bad_value(cell, "numero non valido");
    if (is_date) {
        if (const auto date = from_serial(*real, decoding.date1904)) {
            return {Kind::DateTime, date->micros()};
        }
        // A serial no calendar can show stays the number it is.
        if (integer)
            return {Kind::Integer, *integer};
    }
    return {Kind::Real, 0, *real};
}

}  // namespace

TableBuilder::TableBuilder(std::shared_ptr<StringPool> pool, CellDecoding decoding)
    : pool_(std::move(pool)), decoding_(decoding) {}

void TableBuilder::row_start(std::uint32_t row) {
    // Rows must arrive in increasing order. After row 4, row 8 adds 8 - 4 - 1 = 3 skipped rows;
    // gaps above the headings are not counted.
    if (have_header_)
        pending_empty_ += static_cast<std::size_t>(row - last_row_ - 1);
    last_row_ = row;
    row_has_value_ = false;
}

void TableBuilder::cell(const ScannedCell& cell) {
    if (holds_pooled_text(cell.type)) {
        add_text(cell.column, decode_ooxml_escapes(cell.value, scratch_));
    } else {
        add_value(cell.column, decode_cell(cell, decoding_));
    }
}

void TableBuilder::add_text(std::uint32_t column, std::string_view text) {
    if (text.empty())
        return;
    // A text often repeats down its column (a patient's code on each of their
    // rows): comparing with the column's last text spares the pool's lookup.
    if (last_texts_.size() <= column)
        last_texts_.resize(column + 1, kNoText);
    // Taken after the resize above, which could move the elements. kNoText marks a column with no
    // text yet and is tested first, so it never reaches get().
    StringPool::Id& last = last_texts_[column];
    if (last == kNoText || pool_->get(last) != text)
        last = pool_->intern(text);
    add_value(column, {Kind::Text, 0, 0.0, last});
}

// Takes the values that the fast path in add_value cannot append directly; present_ has already
// counted them there.
void TableBuilder::place_unusual(std::uint32_t c, const CellValue& value) {
    if (!have_header_) {
        if (names_.size() <= c)
            names_.resize(c + 1);
        names_[c] = to_cell(value);
        row_has_value_ = true;
        return;
    }
    if (!row_has_value_) {
        // The rows skipped so far turn out not to be at the end: they stay, empty.
        rows_ += pending_empty_;
        pending_empty_ = 0;
        row_has_value_ = true;
    }
    while (columns_.size() <= c)
        add_column();
    Column& column = columns_[c];
    if (column.size() < rows_) {
        // Checked before the resize, so a refused sheet never allocates the padding. With rows_ at
        // 5 and a new column, five blanks go in and the value lands at index 5.
        hold_blanks(rows_ - column.size());
        column.resize(rows_);
    }
    ++stored_;
    push(column, value);
}

void TableBuilder::row_end() {
    if (!row_has_value_) {
        if (have_header_)
            ++pending_empty_;
        return;
    }
    // The first row with a value becomes the headings and is not counted in rows_. One column is
    // made per heading position, including positions left blank between headings.
    if (!have_header_) {
        have_header_ = true;
        columns_.reserve(names_.size());
        while (columns_.size() < names_.size())
            columns_.emplace_back(pool_);
        return;
    }
    ++rows_;
}

// Columns reserved before the memory ran out keep their room; the others grow as they fill.
void TableBuilder::reserve_rows(std::size_t rows) {
    try {
        for (Column& column : columns_)
            column.reserve(rows);
    } catch (const std::bad_alloc&) {
    }
}

void TableBuilder::add_column() {
    columns_.emplace_back(pool_);
    // A column without a heading gets a default Cell as its name, which keeps names_ and columns_
    // the same length.
    names_.resize(columns_.size());
}

std::size_t TableBuilder::allowed_cells() const {
    return std::max(kAlwaysAllowedCells, kMaxCellsPerValue * present_);
}

void TableBuilder::hold_blanks(std::size_t blanks) {
    stored_ += blanks;
    // The 2 stands for the heading row and the row being read, neither of which is in rows_ yet.
    if (stored_ > allowed_cells())
        refuse_sparse(rows_ + 2);
    if (stored_ > kMaxTableCells)
        throw PartError("il foglio è troppo grande");
}

void TableBuilder::refuse_sparse(std::size_t sheet_rows) const {
    throw PartError("il foglio si estende su " + std::to_string(sheet_rows) + " righe × " +
                    std::to_string(columns_.size()) + " colonne ma solo " +
                    std::to_string(present_) + " celle hanno un valore (foglio troppo rado)");
}

// The limits are tested again on the full rectangle, because padding the short columns below is
// what allocates it; stored_ counts only the blanks that precede a value. Rows still in
// pending_empty_ are dropped. Names and columns are moved out, so it can be called only once.
Table TableBuilder::finish() {
    const std::size_t cells = rows_ * columns_.size();
    if (cells > allowed_cells())
        refuse_sparse(rows_ + 1);
    if (cells > kMaxTableCells)
        throw PartError("il foglio è troppo grande");
    Table table(pool_);
    names_.resize(columns_.size());
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        columns_[c].resize(rows_);
        table.add_column(std::move(names_[c]), std::move(columns_[c]));
    }
    return table;
}

CellValue decode_cell(const ScannedCell& cell, const CellDecoding& decoding) {
    switch (cell.type) {
        case CellType::Number:
            return decode_number(cell, decoding);
        case CellType::SharedString: {
            if (cell.value.empty())
                return {};
            std::size_t index = 0;
            const auto [ptr, ec] =
                std::from_chars(cell.value.data(), cell.value.data() + cell.value.size(), index);
            const auto& ids = decoding.shared_strings->ids;
            // The whole value must be an index in range: "3x", " 3" or an index equal to
            // ids.size() is an error, not a missing cell.
            if (ec != std::errc() || ptr != cell.value.data() + cell.value.size() ||
                index >= ids.size()) {
                bad_value(cell, "indice di testo condiviso non valido");
            }
            if (ids[index] == SharedStrings::kEmptyText)
                return {};
            return {Kind::Text, 0, 0.0, ids[index]};
        }
        case CellType::InlineString:
        case CellType::FormulaString:
            // cell() sends these two types to add_text instead; decoded here they come back as
            // Missing.
            break;
        case CellType::Boolean: {
            const std::string_view v = trim_xml_spaces(cell.value);
            if (v.empty())
                return {};
            if (v == "1" || v == "true")
                return {Kind::Boolean, 1};
            if (v == "0" || v == "false")
                return {Kind::Boolean, 0};
            bad_value(cell, "valore logico non valido");
        }
        case CellType::Error:
            return {};
        case CellType::IsoDate: {
            std::string_view v = trim_xml_spaces(cell.value);
            if (v.empty())
                return {};
            // The Z is dropped without any time zone shift: the clock time is kept as written.
            if (v.ends_with('Z'))
                v.remove_suffix(1);
            if (const auto date = try_parse_date_text(v))
                return {Kind::DateTime, date->micros()};
            // A time alone reads as the same time stored as a serial number
            // (serial 0 plus the fraction), so both forms of a time agree.
            const auto time = try_parse_time_of_day(v);
            if (!time)
                bad_value(cell, "data non valida");
            return {Kind::DateTime, from_serial(0.0, decoding.date1904)->micros() + *time};
        }
    }
    return {};
}

Cell TableBuilder::to_cell(const CellValue& value) const {
    switch (value.kind) {
        case Kind::Integer:
            return Cell(value.integer);
        case Kind::Real:
            return Cell(value.real);
        case Kind::Text:
            return Cell(pool_->get(value.text));
        case Kind::DateTime:
            return Cell(DateTime::from_micros(value.integer));
        case Kind::Boolean:
            return Cell::boolean(value.integer != 0);
        case Kind::Missing:
            return Cell();
    }
    return Cell();
}

}  // namespace rwd::xlsx
