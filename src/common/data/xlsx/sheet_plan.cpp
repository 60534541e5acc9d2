/*
 * Checks a sheet before it is written and works out what its writing needs. The header is checked
 * first, then the data cells row by row, which also fills the shared-string indexes and notes
 * where dates, times and styles occur. Formats are given only after that pass, because a column's
 * date format depends on all its cells. The size bound comes last, from the last row that has
 * something to write. An invalid cell ends the plan with a WorkbookError.
 */
#include "common/data/xlsx/sheet_plan.h"

#include <fmt/format.h>

#include <cmath>

#include "common/data/error.h"
#include "common/data/xlsx/cell_xml.h"
#include "common/data/xlsx/sheet_grid.h"
#include "common/data/xlsx/text_checks.h"

namespace rwd::xlsx {
namespace {

// Bytes a cell can take at most in the worksheet, and a row beyond its cells.
constexpr std::uint64_t kMaxCellBytes = 72;
constexpr std::uint64_t kMaxRowBytes = 32;

class Planner {
  public:
    Planner(const SheetToWrite& sheet, SharedStringTable& strings, StyleSheet& styles)
        : sheet_(sheet), table_(sheet.table), strings_(strings), styles_(styles) {
        plan_.sheet = &sheet;
    }

    SheetPlan plan() {
        const std::size_t columns = table_.column_count();
        plan_.date_formats.assign(columns, DateFormat::None);
        plan_.date_format.assign(columns, 0);
        plan_.header_format.assign(columns, 0);
        for (std::size_t c = 0; c < columns; ++c) {
            plan_.letters.push_back(column_letters(c));
            // The pointer is to the vector inside the table's map, whose nodes do not move when
            // other pools are added. Columns with the same pool share one vector, and the string
            // table must outlive the plan.
            plan_.strings.push_back(&strings_.indexes_of(*table_.column(c).pool()));
        }
        check_header();
        check_rows();
        give_formats();
        // An upper bound, not a measure. With 1,048,576 rows, 56 columns give 1,048,577 * 4,064 +
        // 4,096 = 4,261,421,024, still below the limit, while 57 columns pass it.
        const std::uint64_t bound =
            (plan_.last_row + 1) * (kMaxRowBytes + columns * kMaxCellBytes) + 4096;
        plan_.large = bound >= 0xFFFFFFFFull;
        // A member is not moved from implicitly, so the move is spelled out. It empties plan_, so
        // plan() works once per Planner.
        return std::move(plan_);
    }

  private:
    // Heading texts pass through check_cell, so they are checked but get no shared-string index
    // here. A heading row with neither text nor style leaves last_row at 0.
    void check_header() {
        for (std::size_t c = 0; c < table_.column_count(); ++c) {
            const bool has_cell = check_cell(view_of(table_.name(c)), 0, c);
            if (has_cell || sheet_.header_styles.contains(c))
                plan_.last_row = 1;
        }
    }

    void check_rows() {
        const std::size_t rows = table_.row_count();
        const std::size_t columns = table_.column_count();
        // Walks along with the cells instead of looking each one up. This relies on the styles
        // being sorted by row, then column, the same order as the two loops below.
        auto style = sheet_.styles.begin();
        for (std::size_t r = 0; r < rows; ++r) {
            bool written = false;
            for (std::size_t c = 0; c < columns; ++c) {
                const Column& column = table_.column(c);
                bool has_cell = false;
                switch (column.kind(r)) {
                    case Kind::Missing:
                        break;
                    case Kind::Integer:
                    case Kind::Boolean:
                        has_cell = true;
                        break;
                    case Kind::Text:
                        has_cell = check_text(column, r, c);
                        break;
                    default:
                        has_cell = check_cell(column.view(r), r + 1, c);
                }
                if (style != sheet_.styles.end() && style->first.row == r &&
                    style->first.column == c) {
                    const bool is_date = column.kind(r) == Kind::DateTime;
                    styled_.push_back({r, c, is_date});
                    has_styled_date_[c] = has_styled_date_[c] || is_date;
                    // A style alone makes a cell: a missing or empty value with a fill is still
                    // written, and its row counts for last_row.
                    has_cell = true;
                    ++style;
                } else if (column.kind(r) == Kind::DateTime) {
                    has_plain_date_[c] = true;
                }
                written = written || has_cell;
            }
            // Data row 0 is sheet row 2 in 1-based terms, as the heading takes row 1. Rows with
            // nothing to write do not raise last_row, so trailing blank rows drop out, while blank
            // rows in between stay covered.
            if (written)
                plan_.last_row = r + 2;
        }
    }

    // Whether the text of row r of column c makes a cell (an empty one does not).
    bool check_text(const Column& column, std::size_t r, std::size_t c) {
        std::vector<std::uint32_t>& indexes = strings_.indexes_of(*column.pool());
        // One slot per distinct text of the pool: kUnseen until first met, then kEmptyText or a
        // real index. A text repeated in a thousand cells is checked once, and an error names the
        // first cell that holds it.
        std::uint32_t& index = indexes[column.text_id(r)];
        if (index == SharedStringTable::kUnseen) {
            const std::string_view text = column.text(r);
            if (text.empty()) {
                index = kEmptyText;
            } else {
                check_text_fits(text, r + 1, c);
                // add() expects the slot to be still kUnseen, so the index is stored only after it
                // returns.
                index = strings_.add(*column.pool(), column.text_id(r));
            }
        }
        if (index == kEmptyText)
            return false;
        // Counted for each cell, repeats included, whereas add() runs once per distinct text.
        strings_.count_reference();
        return true;
    }

    // Whether the cell makes a cell of the sheet.
    bool check_cell(const CellView& cell, std::size_t sheet_row, std::size_t c) {
        switch (cell.kind) {
            case Kind::Missing:
                return false;
            case Kind::Text:
                if (cell.text.empty())
                    return false;
                check_text_fits(cell.text, sheet_row, c);
                return true;
            case Kind::Real:
                if (!std::isfinite(cell.real)) {
                    fail(sheet_row, c,
                         fmt::format("il numero {} non è rappresentabile in Excel",
                                     cell.real > 0 ? "infinito" : "-infinito"));
                }
                return true;
            case Kind::DateTime:
                if (!spreadsheet_serial(cell.datetime())) {
                    fail(sheet_row, c,
                         fmt::format("la data {} è anteriore al 1900 e Excel non la rappresenta",
                                     cell.datetime().format("%Y-%m-%d")));
                }
                // A heading that is a date with a time must not turn its column's plain dates into
                // date-times, so row 0 is left out.
                if (sheet_row > 0)
                    any_time_[c] = any_time_[c] || cell.datetime().has_time_of_day();
                return true;
            case Kind::Integer:
            case Kind::Boolean:
                return true;
        }
        return true;
    }

    // Validity comes first, so the length reported below is that of well-formed text.
    void check_text_fits(std::string_view text, std::size_t sheet_row, std::size_t c) const {
        if (!is_xml_utf8(text))
            fail(sheet_row, c, "il testo non è UTF-8 valido");
        if (!fits_a_cell(text)) {
            const std::string where =
                sheet_row == 0
                    ? "intestazione della colonna"
                    : fmt::format("riga {}, colonna \"{}\"", sheet_row + 1, table_.name_text(c));
            throw WorkbookError(fmt::format(
                "il foglio \"{}\", cella {} ({}), ha un testo di {} caratteri, più dei {} "
                "caratteri che una cella può contenere",
                sheet_.name, cell_reference(sheet_row, c), where, grouped(utf16_length(text)),
                grouped(kMaxCellText)));
        }
    }

    [[noreturn]] void fail(std::size_t sheet_row, std::size_t c, const std::string& reason) const {
        throw WorkbookError(fmt::format("cella {} del foglio \"{}\": {}",
                                        cell_reference(sheet_row, c), sheet_.name, reason));
    }

    // Runs after check_rows, when any_time_ is final: one cell at 13:30 makes all dates of its
    // column DateTime, the earlier ones included.
    void give_formats() {
        for (std::size_t c = 0; c < table_.column_count(); ++c) {
            // A column holds dates when any of its data cells is one, styled or not.
            if (has_plain_date_[c] || has_styled_date_[c])
                plan_.date_formats[c] = any_time_[c] ? DateFormat::DateTime : DateFormat::Date;
            // The unstyled date format is requested only if some cell will use it. Styled dates
            // get theirs below, combined with their fill and bold.
            if (has_plain_date_[c])
                plan_.date_format[c] =
                    styles_.index_of({std::nullopt, false, plan_.date_formats[c]});
            const CellView name = view_of(table_.name(c));
            CellLook look;
            if (const auto style = sheet_.header_styles.find(c);
                style != sheet_.header_styles.end())
                look = {style->second.fill_rgb, style->second.bold, DateFormat::None};
            // A heading that is a date takes its format from its own value, not from the column's.
            if (name.kind == Kind::DateTime) {
                look.date_format =
                    name.datetime().has_time_of_day() ? DateFormat::DateTime : DateFormat::Date;
            }
            plan_.header_format[c] = styles_.index_of(look);
        }
        // styled_ was filled in row order, and this loop keeps that order in the plan.
        for (const PendingStyle& pending : styled_) {
            const CellStyle& style = sheet_.styles.at({pending.row, pending.column});
            const DateFormat date =
                pending.is_date ? plan_.date_formats[pending.column] : DateFormat::None;
            plan_.styled.push_back({pending.row, pending.column,
                                    styles_.index_of({style.fill_rgb, style.bold, date})});
        }
    }

    struct PendingStyle {
        std::size_t row;
        std::size_t column;
        bool is_date;
    };

    const SheetToWrite& sheet_;
    const Table& table_;
    SharedStringTable& strings_;
    StyleSheet& styles_;
    SheetPlan plan_;
    std::vector<PendingStyle> styled_;
    // These initialisers read table_, so the three vectors must stay declared after it: members
    // are initialised in declaration order.
    std::vector<bool> has_plain_date_ = std::vector<bool>(table_.column_count());
    std::vector<bool> has_styled_date_ = std::vector<bool>(table_.column_count());
    std::vector<bool> any_time_ = std::vector<bool>(table_.column_count());
};

}  // namespace

SheetPlan plan_sheet(const SheetToWrite& sheet, SharedStringTable& strings, StyleSheet& styles) {
    return Planner(sheet, strings, styles).plan();
}

}  // namespace rwd::xlsx
