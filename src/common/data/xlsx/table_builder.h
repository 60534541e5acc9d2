#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/data/table.h"
#include "common/data/xlsx/shared_strings_reader.h"
#include "common/data/xlsx/sheet_scanner.h"

namespace rwd::xlsx {

// How the cells of one workbook read: its shared strings, which cell formats
// show dates, and its date system.
struct CellDecoding {
    const SharedStrings* shared_strings = nullptr;
    const std::vector<bool>* date_styles = nullptr;
    bool date1904 = false;
};

// A cell's value as a column stores it.
struct CellValue {
    Kind kind = Kind::Missing;
    std::int64_t integer = 0;  // integer, date-time micros, boolean
    double real = 0.0;
    StringPool::Id text = 0;
};

// Inline and formula texts go to the pool; every other type of cell is decoded
// by decode_cell, which needs no pool, so any thread may call it.
inline bool holds_pooled_text(CellType type) {
    return type == CellType::InlineString || type == CellType::FormulaString;
}
CellValue decode_cell(const ScannedCell& cell, const CellDecoding& decoding);

// Builds a Table from a worksheet's cells: the first row holding a value gives
// the column names, every later row a table row. Empty cells, errors and empty
// texts are missing; rows skipped by the sheet are rows of missing cells;
// empty rows at the end are dropped; the table is as wide as the widest row.
// Memory follows the cells the sheet holds: a column is filled with missing
// cells only up to its last value until finish(), and a sheet whose rectangle
// is mostly blanks is refused instead of being laid out.
class TableBuilder final : public SheetSink {
  public:
    // `pool` must be the pool the shared strings were interned into.
    TableBuilder(std::shared_ptr<StringPool> pool, CellDecoding decoding);

    void row_start(std::uint32_t row) override;
    void cell(const ScannedCell& cell) override;
    void row_end() override;

    // What cell() does, for a cell already decoded: a value, or a text to intern.
    // Inline: a big sheet's cells come here from another file, one call each.
    void add_value(std::uint32_t column, const CellValue& value) {
        if (value.kind == Kind::Missing)
            return;
        ++present_;
        if (!have_header_ || !row_has_value_ || column >= columns_.size() ||
            columns_[column].size() < rows_) {
            place_unusual(column, value);
            return;
        }
        ++stored_;
        push(columns_[column], value);
    }
    void add_text(std::uint32_t column, std::string_view text);

    // Data rows and columns read so far.
    std::size_t rows() const { return rows_; }
    std::size_t columns() const { return columns_.size(); }
    // Room for `rows` data rows in the columns seen so far, so that they do not
    // grow step by step; a hint, ignored when the memory is not there.
    void reserve_rows(std::size_t rows);

    Table finish();

  private:
    // A value for the headings, the first of its row, in a new column or
    // after blanks: the rest of add_value.
    void place_unusual(std::uint32_t column, const CellValue& value);
    // Always inline: it is most of the work of every cell placed.
    [[gnu::always_inline]] static void push(Column& column, const CellValue& value) {
        switch (value.kind) {
            case Kind::Integer:
                column.push_integer(value.integer);
                break;
            case Kind::Real:
                column.push_real(value.real);
                break;
            case Kind::Text:
                column.push_text_id(value.text);
                break;
            case Kind::DateTime:
                column.push_datetime(DateTime::from_micros(value.integer));
                break;
            case Kind::Boolean:
                column.push_boolean(value.integer != 0);
                break;
            case Kind::Missing:
                column.push_missing();
                break;
        }
    }
    Cell to_cell(const CellValue& value) const;
    void add_column();
    void hold_blanks(std::size_t blanks);
    std::size_t allowed_cells() const;
    [[noreturn]] void refuse_sparse(std::size_t sheet_rows) const;

    std::shared_ptr<StringPool> pool_;
    CellDecoding decoding_;
    std::vector<Cell> names_;
    std::vector<Column> columns_;
    bool have_header_ = false;
    bool row_has_value_ = false;
    std::int64_t last_row_ = -1;
    std::size_t rows_ = 0;           // data rows held by every column
    std::size_t pending_empty_ = 0;  // empty rows not yet added, dropped if none follows
    std::size_t present_ = 0;        // headings and values read
    std::size_t stored_ = 0;         // cells the columns hold, missing ones included
    std::string scratch_;
    static constexpr StringPool::Id kNoText = ~StringPool::Id{0};
    std::vector<StringPool::Id> last_texts_;  // per column, the id of its last text
};

}  // namespace rwd::xlsx
