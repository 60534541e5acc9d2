#include "common/data/workbook_writer.h"

#include <xlsxwriter.h>

#include <fmt/format.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "common/data/error.h"
#include "common/data/file_replacement.h"
#include "common/data/package_verifier.h"
#include "common/data/text_utils.h"
#include "common/data/xlsx/sheet_grid.h"

namespace rwd {
namespace {

constexpr std::size_t kMaxSheetName = 31;
constexpr std::size_t kMaxCellText = 32'767;  // UTF-16 code units, as Excel counts

enum class DateFormat { None, Date, DateTime };

// Strict UTF-8 without the code points that XML cannot carry; control
// characters are fine, libxlsxwriter escapes them.
bool is_xml_utf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        std::uint32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        static constexpr std::uint32_t kMinOfLength[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinOfLength[extra] || cp > 0x10FFFF)
            return false;
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
            return false;
        p += extra + 1;
    }
    return true;
}

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Workbook strings read "_xHHHH_" as an escaped character, so a text that
// really holds one keeps its underscore as "_x005F_", as Excel writes it.
// libxlsxwriter escapes control characters itself but not this.
void escape_underscores(std::string_view text, std::string& out) {
    if (text.find("_x") == std::string_view::npos) {
        out.assign(text);
        return;
    }
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && is_hex(text[i + 2]) &&
            is_hex(text[i + 3]) && is_hex(text[i + 4]) && is_hex(text[i + 5]) &&
            text[i + 6] == '_') {
            out += "_x005F_";
        } else {
            out += text[i];
        }
    }
}

// Characters as Excel counts them: UTF-16 code units, two for a code point
// past U+FFFF (a four-byte UTF-8 sequence).
std::size_t utf16_length(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s) {
        const auto byte = static_cast<unsigned char>(c);
        n += (byte & 0xC0) != 0x80;
        n += byte >= 0xF0;
    }
    return n;
}

// A count with the thousands marked as Italian writes them: 32.767.
std::string grouped(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += '.';
        text += digits[i];
    }
    return text;
}

// A UTF-16 unit takes at least one UTF-8 byte, so only longer texts are counted.
bool fits_a_cell(std::string_view text) {
    return text.size() <= kMaxCellText || utf16_length(text) <= kMaxCellText;
}

// Why a sheet name cannot be used in a workbook, or nothing when it can.
std::optional<std::string> sheet_name_problem(const std::string& name) {
    if (name.empty())
        return "il nome del foglio è vuoto";
    if (!is_xml_utf8(name))
        return fmt::format("il nome del foglio \"{}\" non è testo valido", name);
    if (utf16_length(name) > kMaxSheetName) {
        return fmt::format("il nome del foglio \"{}\" supera i {} caratteri", name, kMaxSheetName);
    }
    if (name.find_first_of("[]:*?/\\") != std::string::npos) {
        return fmt::format(
            "il nome del foglio \"{}\" contiene uno dei caratteri vietati [ ] : * ? / \\", name);
    }
    if (name.front() == '\'' || name.back() == '\'') {
        return fmt::format("il nome del foglio \"{}\" inizia o finisce con un apostrofo", name);
    }
    if (ascii_lower(name) == "history") {
        return fmt::format("il nome del foglio \"{}\" è riservato da Excel", name);
    }
    return std::nullopt;
}

// Drops a workbook that will not be saved. lxw_workbook_free leaves open the
// file that each worksheet streams its rows to in constant-memory mode.
struct WorkbookDeleter {
    void operator()(lxw_workbook* workbook) const {
        lxw_worksheet* worksheet = nullptr;
        LXW_FOREACH_WORKSHEET(worksheet, workbook) {
            if (worksheet->optimize_tmpfile != nullptr) {
                std::fclose(worksheet->optimize_tmpfile);
                worksheet->optimize_tmpfile = nullptr;
            }
        }
        lxw_workbook_free(workbook);
    }
};

// Microseconds since 1970 as a spreadsheet serial in the 1900 system, which
// counts the fictitious 29 February 1900: days before March 1900 start from
// 1899-12-31, later ones from 1899-12-30.
std::optional<double> serial_of(DateTime value) {
    static const std::int64_t kFirstDay = days_from_civil(1900, 1, 1);
    static const std::int64_t kLeapBugDay = days_from_civil(1900, 3, 1);
    const std::int64_t micros = value.micros();
    std::int64_t day = micros / DateTime::kMicrosPerDay;
    std::int64_t micros_of_day = micros % DateTime::kMicrosPerDay;
    if (micros_of_day < 0) {
        --day;
        micros_of_day += DateTime::kMicrosPerDay;
    }
    if (day < kFirstDay)
        return std::nullopt;
    const std::int64_t epoch =
        day >= kLeapBugDay ? days_from_civil(1899, 12, 30) : days_from_civil(1899, 12, 31);
    return static_cast<double>(day - epoch) +
           static_cast<double>(micros_of_day) / static_cast<double>(DateTime::kMicrosPerDay);
}

class SheetWriter {
  public:
    SheetWriter(lxw_workbook* workbook, lxw_worksheet* worksheet, const SheetToWrite& sheet)
        : workbook_(workbook), worksheet_(worksheet), sheet_(sheet), table_(sheet.table) {}

    WrittenSheet write() {
        set_date_columns();
        write_header();
        auto style = sheet_.styles.begin();
        const std::size_t rows = table_.row_count();
        const std::size_t columns = table_.column_count();
        for (std::size_t r = 0; r < rows; ++r) {
            for (std::size_t c = 0; c < columns; ++c) {
                const CellStyle* look = nullptr;
                if (style != sheet_.styles.end() && style->first.row == r &&
                    style->first.column == c) {
                    look = &style->second;
                    ++style;
                }
                write_data_cell(r, c, look);
            }
        }
        return written_;
    }

  private:
    void set_date_columns() {
        date_formats_.assign(table_.column_count(), DateFormat::None);
        for (std::size_t c = 0; c < table_.column_count(); ++c) {
            const Column& column = table_.column(c);
            bool any_date = false;
            bool any_time = false;
            for (std::size_t r = 0; r < column.size() && !any_time; ++r) {
                if (column.kind(r) != Kind::DateTime)
                    continue;
                any_date = true;
                any_time = column.datetime(r).has_time_of_day();
            }
            if (!any_date)
                continue;
            date_formats_[c] = any_time ? DateFormat::DateTime : DateFormat::Date;
            // Wide enough that the dates show instead of "#####".
            check(worksheet_set_column(worksheet_, static_cast<lxw_col_t>(c),
                                       static_cast<lxw_col_t>(c), any_time ? 19.0 : 11.0, nullptr),
                  0, c);
        }
    }

    void write_header() {
        for (std::size_t c = 0; c < table_.column_count(); ++c) {
            const auto look = sheet_.header_styles.find(c);
            const CellView name = view_of(table_.name(c));
            const DateFormat date_format = name.kind != Kind::DateTime ? DateFormat::None
                                           : name.datetime().has_time_of_day()
                                               ? DateFormat::DateTime
                                               : DateFormat::Date;
            write_cell(0, c, name, date_format,
                       look == sheet_.header_styles.end() ? nullptr : &look->second);
        }
    }

    void write_data_cell(std::size_t r, std::size_t c, const CellStyle* look) {
        const Column& column = table_.column(c);
        const auto row = static_cast<lxw_row_t>(r + 1);
        const auto col = static_cast<lxw_col_t>(c);
        // The common kinds go straight through, without building a CellView.
        switch (column.kind(r)) {
            case Kind::Integer:
                if (look == nullptr) {
                    check_cell(
                        worksheet_write_number(worksheet_, row, col,
                                               static_cast<double>(column.integer(r)), nullptr),
                        r + 1, c);
                    return;
                }
                break;
            case Kind::Missing:
                if (look == nullptr)
                    return;
                break;
            default:
                break;
        }
        write_cell(r + 1, c, column.view(r), date_formats_[c], look);
    }

    void write_cell(std::size_t sheet_row, std::size_t c, const CellView& cell,
                    DateFormat date_format, const CellStyle* look) {
        const auto row = static_cast<lxw_row_t>(sheet_row);
        const auto col = static_cast<lxw_col_t>(c);
        switch (cell.kind) {
            case Kind::Missing:
                if (look != nullptr) {
                    check_cell(
                        worksheet_write_blank(worksheet_, row, col, format(look, DateFormat::None)),
                        sheet_row, c);
                }
                return;
            case Kind::Integer:
                check_cell(
                    worksheet_write_number(worksheet_, row, col, static_cast<double>(cell.integer),
                                           format(look, DateFormat::None)),
                    sheet_row, c);
                return;
            case Kind::Real:
                if (!std::isfinite(cell.real)) {
                    fail(sheet_row, c,
                         fmt::format("il numero {} non è rappresentabile in Excel",
                                     cell.real > 0 ? "infinito" : "-infinito"));
                }
                check_cell(worksheet_write_number(worksheet_, row, col, cell.real,
                                                  format(look, DateFormat::None)),
                           sheet_row, c);
                return;
            case Kind::Text:
                if (cell.text.empty()) {
                    // libxlsxwriter writes an empty string as an empty cell anyway.
                    write_cell(sheet_row, c, CellView{}, date_format, look);
                    return;
                }
                if (!is_xml_utf8(cell.text))
                    fail(sheet_row, c, "il testo non è UTF-8 valido");
                // Checked here, before libxlsxwriter sees it, so that no text is ever cut.
                if (!fits_a_cell(cell.text))
                    fail_too_long(sheet_row, c, cell.text);
                escape_underscores(cell.text, text_);
                check_cell(worksheet_write_string(worksheet_, row, col, text_.c_str(),
                                                  format(look, DateFormat::None)),
                           sheet_row, c);
                return;
            case Kind::DateTime: {
                const auto serial = serial_of(cell.datetime());
                if (!serial) {
                    fail(sheet_row, c,
                         fmt::format("la data {} è anteriore al 1900 e Excel non la rappresenta",
                                     cell.datetime().format("%Y-%m-%d")));
                }
                check_cell(worksheet_write_number(worksheet_, row, col, *serial,
                                                  format(look, date_format)),
                           sheet_row, c);
                return;
            }
            case Kind::Boolean:
                check_cell(worksheet_write_boolean(worksheet_, row, col, cell.integer != 0 ? 1 : 0,
                                                   format(look, DateFormat::None)),
                           sheet_row, c);
                return;
        }
    }

    // One format object per distinct look and date format.
    lxw_format* format(const CellStyle* look, DateFormat date_format) {
        const CellStyle plain;
        const CellStyle& style = look != nullptr ? *look : plain;
        if (style == plain && date_format == DateFormat::None)
            return nullptr;
        const auto key = std::make_tuple(style.fill_rgb.value_or(kNoFill), style.bold, date_format);
        const auto found = formats_.find(key);
        if (found != formats_.end())
            return found->second;
        lxw_format* made = workbook_add_format(workbook_);
        if (made == nullptr)
            throw std::bad_alloc();
        if (style.fill_rgb) {
            // libxlsxwriter reads 0 as "no colour" and spells black differently.
            format_set_bg_color(
                made, *style.fill_rgb == 0 ? std::uint32_t{LXW_COLOR_BLACK} : *style.fill_rgb);
            format_set_pattern(made, LXW_PATTERN_SOLID);
        }
        if (style.bold)
            format_set_bold(made);
        if (date_format == DateFormat::Date)
            format_set_num_format(made, "yyyy-mm-dd");
        if (date_format == DateFormat::DateTime)
            format_set_num_format(made, "yyyy-mm-dd hh:mm:ss");
        formats_.emplace(key, made);
        return made;
    }

    // A written cell, counted so that the saved file can be checked for it.
    void check_cell(lxw_error error, std::size_t sheet_row, std::size_t c) {
        check(error, sheet_row, c);
        ++written_.cells;
        if (written_.rows == 0 || last_row_ != sheet_row) {
            ++written_.rows;
            last_row_ = sheet_row;
        }
    }

    void check(lxw_error error, std::size_t sheet_row, std::size_t c) const {
        switch (error) {
            case LXW_NO_ERROR:
                return;
            case LXW_ERROR_MEMORY_MALLOC_FAILED:
                throw std::bad_alloc();
            default:
                fail(sheet_row, c, fmt::format("errore di libxlsxwriter: {}", lxw_strerror(error)));
        }
    }

    [[noreturn]] void fail_too_long(std::size_t sheet_row, std::size_t c,
                                    std::string_view text) const {
        const std::string where = sheet_row == 0 ? "intestazione della colonna"
                                                 : fmt::format("riga {}, colonna \"{}\"",
                                                               sheet_row + 1, table_.name_text(c));
        throw WorkbookError(
            fmt::format("il foglio \"{}\", cella {} ({}), ha un testo di {} caratteri, più dei {} "
                        "caratteri che una cella può contenere",
                        sheet_.name, xlsx::cell_reference(sheet_row, c), where,
                        grouped(utf16_length(text)), grouped(kMaxCellText)));
    }

    [[noreturn]] void fail(std::size_t sheet_row, std::size_t c, const std::string& reason) const {
        throw WorkbookError(fmt::format("cella {} del foglio \"{}\": {}",
                                        xlsx::cell_reference(sheet_row, c), sheet_.name, reason));
    }

    static constexpr std::uint32_t kNoFill = 0xFFFFFFFF;

    lxw_workbook* workbook_;
    lxw_worksheet* worksheet_;
    const SheetToWrite& sheet_;
    const Table& table_;
    std::vector<DateFormat> date_formats_;
    std::map<std::tuple<std::uint32_t, bool, DateFormat>, lxw_format*> formats_;
    std::string text_;  // libxlsxwriter wants texts NUL-terminated
    WrittenSheet written_;
    std::size_t last_row_ = 0;
};

// Everything that can be known wrong before any byte is written.
void validate(const std::vector<SheetToWrite>& sheets) {
    if (sheets.empty())
        throw WorkbookError("nessun foglio da scrivere");
    std::vector<std::string> seen;
    for (const SheetToWrite& sheet : sheets) {
        if (const auto problem = sheet_name_problem(sheet.name))
            throw WorkbookError(*problem);
        const std::string lower = ascii_lower(sheet.name);
        for (const std::string& other : seen) {
            if (other == lower) {
                throw WorkbookError(
                    fmt::format("il nome del foglio \"{}\" è ripetuto", sheet.name));
            }
        }
        seen.push_back(lower);
        const Table& table = sheet.table;
        if (table.row_count() + 1 > xlsx::kMaxRows) {
            throw WorkbookError(fmt::format(
                "il foglio \"{}\" ha {} righe, più delle {} che un foglio Excel può contenere",
                sheet.name, table.row_count(), xlsx::kMaxRows - 1));
        }
        if (table.column_count() > xlsx::kMaxColumns) {
            throw WorkbookError(fmt::format(
                "il foglio \"{}\" ha {} colonne, più delle {} che un foglio Excel può contenere",
                sheet.name, table.column_count(), xlsx::kMaxColumns));
        }
        for (const auto& [position, style] : sheet.styles) {
            if (position.row >= table.row_count() || position.column >= table.column_count()) {
                throw std::invalid_argument("styled cell outside the table");
            }
        }
        for (const auto& [column, style] : sheet.header_styles) {
            if (column >= table.column_count()) {
                throw std::invalid_argument("styled heading outside the table");
            }
        }
    }
}

// Rows are streamed to libxlsxwriter's own files with stdio calls whose
// results it does not check; a failed write shows only in the stream's state.
void check_row_files(lxw_workbook* workbook) {
    lxw_worksheet* worksheet = nullptr;
    LXW_FOREACH_WORKSHEET(worksheet, workbook) {
        std::FILE* rows = worksheet->optimize_tmpfile;
        if (rows != nullptr && (std::fflush(rows) != 0 || std::ferror(rows) != 0)) {
            throw WorkbookError(
                "errore di scrittura nei file temporanei di sistema; il disco potrebbe essere "
                "pieno");
        }
    }
}

// Writes the workbook and returns what each worksheet part was given.
std::map<std::string, WrittenSheet> write_all(const std::string& file,
                                              const std::vector<SheetToWrite>& sheets) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    std::unique_ptr<lxw_workbook, WorkbookDeleter> workbook(
        workbook_new_opt(file.c_str(), &options));
    if (!workbook)
        throw std::bad_alloc();
    std::map<std::string, WrittenSheet> written;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const SheetToWrite& sheet = sheets[i];
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook.get(), sheet.name.c_str());
        if (worksheet == nullptr) {
            throw WorkbookError(fmt::format("impossibile creare il foglio \"{}\"", sheet.name));
        }
        written[fmt::format("xl/worksheets/sheet{}.xml", i + 1)] =
            SheetWriter(workbook.get(), worksheet, sheet).write();
    }
    check_row_files(workbook.get());
    // workbook_close frees the workbook whatever it returns.
    const lxw_error error = workbook_close(workbook.release());
    switch (error) {
        case LXW_NO_ERROR:
            return written;
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            throw std::bad_alloc();
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
            throw WorkbookError("impossibile usare i file temporanei di sistema");
        default:
            throw WorkbookError(fmt::format(
                "errore durante la scrittura del file ({}); il disco potrebbe essere pieno",
                lxw_strerror(error)));
    }
}

}  // namespace

void write_workbook(const std::string& path, const std::vector<SheetToWrite>& sheets) {
    try {
        if (path.empty())
            throw WorkbookError("non è stato indicato il nome del file");
        validate(sheets);
        FileReplacement replacement(path);
        const auto written = write_all(replacement.temporary_path(), sheets);
        replacement.make_durable();
        verify_xlsx_package(replacement.temporary_path(), written);
        replacement.commit();
    } catch (const Error& e) {
        throw WorkbookError(fmt::format("Impossibile salvare \"{}\": {}.", path, e.what()));
    }
}

void write_workbook(const std::string& path, const Table& table, const std::string& sheet_name) {
    write_workbook(path, {SheetToWrite{sheet_name, table}});
}

}  // namespace rwd
