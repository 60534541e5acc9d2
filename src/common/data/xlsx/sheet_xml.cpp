/*
 * Turns a planned sheet into worksheet XML, one slice of table rows at a time. The first piece
 * also carries everything up to the header row and the last one the closing tags, so the pieces
 * joined in index order form one document. Each piece finds its own rows and its own place among
 * the styled cells, without any state from the piece before. Formats and shared string indexes
 * come ready from the plan; here they are only looked up and written by a small row writer that
 * appends to the caller's string.
 */
#include "common/data/xlsx/sheet_xml.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "common/data/xlsx/cell_xml.h"

namespace rwd::xlsx {
namespace {

// A piece holds about this many cells: a few megabytes of text.
constexpr std::size_t kCellsPerPiece = 1 << 16;

// Column widths as spreadsheet programs store them for a Calibri 11 sheet:
// characters of a 7-pixel digit plus 5 pixels of padding, in 1/256 steps.
double stored_width(double characters) {
    // Both casts cut off the fraction. For a date, 11 characters give 77 pixels, 82 with padding,
    // and 82 / 7 * 256 = 2998.86 becomes 2998 / 256 = 11.7109375.
    constexpr double kDigitPixels = 7;
    constexpr double kPadding = 5;
    const double pixels = static_cast<int>(characters * kDigitPixels + 0.5) + kPadding;
    return static_cast<int>(pixels / kDigitPixels * 256.0) / 256.0;
}

// The width that shows a date, or a date and time, instead of "#####".
double date_width(DateFormat format) {
    // 19 is the length of "yyyy-mm-dd hh:mm:ss"; 11 is one more than that of "yyyy-mm-dd".
    return format == DateFormat::DateTime ? 19.0 : 11.0;
}

// Writes the cells of one row: <c r="B7" s="2" t="s"><v>...</v></c>.
class RowWriter {
  public:
    RowWriter(const SheetPlan& plan, std::string& out) : plan_(plan), out_(out) {}

    // The start tag is written before it is known whether the row has cells. Both offsets are kept
    // so that end_row can tell, and they hold only while nothing else shortens the string in
    // between.
    void start_row(std::size_t sheet_row) {
        // The row number is formatted once and reused in every cell reference of the row. row_
        // points into number_, so it changes with the next start_row; 24 bytes hold the 20 digits
        // of the largest 64-bit number.
        const auto end = std::to_chars(number_, number_ + sizeof number_, sheet_row).ptr;
        row_ = std::string_view(number_, static_cast<std::size_t>(end - number_));
        row_start_ = out_.size();
        out_ += "<row r=\"";
        out_ += row_;
        out_ += "\">";
        cells_start_ = out_.size();
    }

    // A row without cells is left out.
    void end_row() {
        // Nothing was added after the start tag, so the string is cut back to where the row began.
        if (out_.size() == cells_start_)
            out_.resize(row_start_);
        else
            out_ += "</row>";
    }

    void blank(std::size_t c, std::uint32_t format) {
        // Format 0 is what an absent cell has anyway, so the cell can be left out. The gap does no
        // harm, because the cells that follow carry their own reference.
        if (format == 0)
            return;
        open(c, format);
        out_ += "/>";
    }

    void number(std::size_t c, std::uint32_t format, double value) {
        open(c, format);
        out_ += "><v>";
        append_number(out_, value);
        out_ += "</v></c>";
    }

    void integer(std::size_t c, std::uint32_t format, std::int64_t value) {
        open(c, format);
        out_ += "><v>";
        append_integer(out_, value);
        out_ += "</v></c>";
    }

    void boolean(std::size_t c, std::uint32_t format, bool value) {
        open(c, format);
        out_ += value ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
    }

    void shared_string(std::size_t c, std::uint32_t format, std::uint32_t index) {
        open(c, format);
        out_ += " t=\"s\"><v>";
        append_integer(out_, index);
        out_ += "</v></c>";
    }

    void inline_string(std::size_t c, std::uint32_t format, std::string_view text) {
        open(c, format);
        // Without xml:space a reader may drop white space at the ends of the text.
        out_ += needs_space_preserved(text) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                            : " t=\"inlineStr\"><is><t>";
        append_escaped_text(out_, text);
        out_ += "</t></is></c>";
    }

  private:
    // Leaves the start tag unclosed, so that each caller can add a type attribute before ">" or
    // end an empty cell with "/>". Format 0 needs no s attribute, since that is the default.
    void open(std::size_t c, std::uint32_t format) {
        out_ += "<c r=\"";
        out_ += plan_.letters[c];
        out_ += row_;
        out_ += '"';
        if (format != 0) {
            out_ += " s=\"";
            append_integer(out_, format);
            out_ += '"';
        }
    }

    const SheetPlan& plan_;
    std::string& out_;
    char number_[24] = {};
    std::string_view row_;
    std::size_t row_start_ = 0;
    std::size_t cells_start_ = 0;
};

}  // namespace

// Pieces are sized by cells, not rows: 10 columns give 65536 / 10 = 6553 rows per piece. The inner
// max avoids dividing by zero for a table without columns, the outer one keeps at least one row
// per piece for a very wide table. The size is computed from table_, which therefore has to be
// declared before rows_per_piece_.
SheetXml::SheetXml(const SheetPlan& plan, bool selected)
    : plan_(plan),
      table_(plan.sheet->table),
      selected_(selected),
      rows_per_piece_(std::max<std::size_t>(
          1, kCellsPerPiece / std::max<std::size_t>(1, table_.column_count()))) {}

// Rounds up: with 6553 rows per piece, 13106 rows make 2 pieces and 13107 make 3. A table without
// rows still gets one piece, which holds the header and the closing tags.
std::size_t SheetXml::piece_count() const {
    return std::max<std::size_t>(1, (table_.row_count() + rows_per_piece_ - 1) / rows_per_piece_);
}

void SheetXml::piece(std::size_t index, std::string& out) const {
    out.clear();
    if (index == 0) {
        append_start(out);
        append_header_row(out);
    }
    const std::size_t begin = index * rows_per_piece_;
    append_rows(begin, std::min(table_.row_count(), begin + rows_per_piece_), out);
    // With a single piece this is also the first one, so it gets both the start and the end.
    if (index + 1 == piece_count())
        append_end(out);
}

void SheetXml::append_start(std::string& out) const {
    const std::size_t columns = table_.column_count();
    // The used range runs from A1 to the last column and last row; with either missing it shrinks
    // to the single cell A1.
    const std::string dimension =
        plan_.last_row == 0 || columns == 0
            ? "A1"
            : fmt::format("A1:{}{}", plan_.letters[columns - 1], plan_.last_row);
    out += fmt::format(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<dimension ref=\"{}\"/><sheetViews><sheetView {}workbookViewId=\"0\"/></sheetViews>"
        "<sheetFormatPr defaultRowHeight=\"15\"/>",
        dimension, selected_ ? "tabSelected=\"1\" " : "");
    std::string widths;
    for (std::size_t c = 0; c < columns; ++c) {
        // Only date columns get a width of their own; the others keep the default.
        if (plan_.date_formats[c] == DateFormat::None)
            continue;
        widths += fmt::format("<col min=\"{0}\" max=\"{0}\" width=\"{1}\" customWidth=\"1\"/>",
                              c + 1, stored_width(date_width(plan_.date_formats[c])));
    }
    // The format does not allow an empty <cols>, so it is written only when it has an entry. It
    // has to come before <sheetData>.
    if (!widths.empty())
        out += "<cols>" + widths + "</cols>";
    out += "<sheetData>";
}

// Column names go to sheet row 1 with their text inline, so they need no shared string index. A
// name may be of any cell kind and keeps it, and an empty text is treated like a missing name.
void SheetXml::append_header_row(std::string& out) const {
    RowWriter row(plan_, out);
    row.start_row(1);
    for (std::size_t c = 0; c < table_.column_count(); ++c) {
        const CellView name = view_of(table_.name(c));
        const std::uint32_t format = plan_.header_format[c];
        switch (name.kind) {
            case Kind::Missing:
                row.blank(c, format);
                break;
            case Kind::Text:
                if (name.text.empty())
                    row.blank(c, format);
                else
                    row.inline_string(c, format, name.text);
                break;
            case Kind::Integer:
                row.integer(c, format, name.integer);
                break;
            case Kind::Real:
                row.number(c, format, name.real);
                break;
            case Kind::DateTime:
                row.number(c, format, *spreadsheet_serial(name.datetime()));
                break;
            case Kind::Boolean:
                row.boolean(c, format, name.integer != 0);
                break;
        }
    }
    row.end_row();
}

void SheetXml::append_rows(std::size_t begin, std::size_t end, std::string& out) const {
    const std::vector<StyledCell>& styled = plan_.styled;
    // styled must be sorted by row and then by column, with one entry per cell. The search finds
    // the first entry at or after this piece's first row, and the loop below then moves forward in
    // step with the cells. An entry that matches no cell would hold the cursor there, and later
    // cells would lose their format.
    auto next_styled =
        std::lower_bound(styled.begin(), styled.end(), begin,
                         [](const StyledCell& cell, std::size_t row) { return cell.row < row; });
    const std::size_t columns = table_.column_count();
    RowWriter row(plan_, out);
    for (std::size_t r = begin; r < end; ++r) {
        // Table row 0 is sheet row 2, because the header takes row 1.
        row.start_row(r + 2);
        for (std::size_t c = 0; c < columns; ++c) {
            const Column& column = table_.column(c);
            const bool is_styled =
                next_styled != styled.end() && next_styled->row == r && next_styled->column == c;
            std::uint32_t format = 0;
            if (is_styled) {
                format = next_styled->format;
                ++next_styled;
            }
            switch (column.kind(r)) {
                case Kind::Missing:
                    row.blank(c, format);
                    break;
                case Kind::Integer:
                    row.integer(c, format, column.integer(r));
                    break;
                case Kind::Real:
                    row.number(c, format, column.real(r));
                    break;
                case Kind::DateTime:
                    // A styled cell's format replaces the column's date format as a whole, so it
                    // has to include the date format itself. The test is on is_styled and not on
                    // format 0, which only means here that no entry matched or that the entry asks
                    // for format 0.
                    row.number(c, is_styled ? format : plan_.date_format[c],
                               *spreadsheet_serial(column.datetime(r)));
                    break;
                case Kind::Boolean:
                    row.boolean(c, format, column.boolean(r));
                    break;
                case Kind::Text: {
                    // The column stores text ids; the plan's list for that column maps each id to
                    // its index in the workbook's shared strings, or to kEmptyText when there is
                    // no text to write.
                    const std::uint32_t index = (*plan_.strings[c])[column.text_id(r)];
                    if (index == kEmptyText)
                        row.blank(c, format);
                    else
                        row.shared_string(c, format, index);
                    break;
                }
            }
        }
        row.end_row();
    }
}

void SheetXml::append_end(std::string& out) const {
    out +=
        "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
        "header=\"0.3\" footer=\"0.3\"/></worksheet>";
}

}  // namespace rwd::xlsx
