/*
 * Writes tables as text with semicolons, decimal commas and day-first dates, either into one
 * string or into one file per sheet. A save goes in passes: the paths are settled, each table is
 * checked by building its CsvRecords, each is written to a temporary file, and only then are the
 * replacements committed. An error in an earlier pass therefore comes before the first commit.
 * Within a file, pieces of rows are formatted into texts of their own from the unchanging
 * CsvRecords, and joined in order in the buffer of one BufferedFile.
 */
#include "common/data/csv/csv_writer.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <memory>

#include "common/data/csv/formula_guard.h"
#include "common/data/error.h"
#include "common/data/file_replacement.h"
#include "common/data/ordered_pieces.h"

namespace rwd {
namespace {

constexpr char kSeparator = ';';
// With this mark read_csv settles on UTF-8 without having to judge a sample.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kRecordEnd = "\r\n";
// The comma is not among them: only the semicolon separates fields, so a decimal comma needs no
// quotes.
constexpr std::string_view kNeedsQuotes = ";\"\r\n";
// Large enough that a write call costs nothing beside the formatting.
constexpr std::size_t kFlushBytes = std::size_t{1} << 20;
// About a megabyte of text per piece formatted apart.
constexpr std::size_t kRowsPerPiece = 16'384;

void append_text(std::string& out, std::string_view text) {
    const bool quoted = text.find_first_of(kNeedsQuotes) != std::string_view::npos;
    if (quoted)
        out += '"';
    // Goes after the opening quote, so that it is the first character of the content once the
    // quotes are taken away.
    if (starts_like_formula(text))
        out += '\'';
    if (!quoted) {
        out += text;
        return;
    }
    // Each quote is doubled, as unquote expects: a"b is written "a""b".
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// Plain digits, never an exponent, which the suite's reader (like a code
// column's "1E5") takes for text; the largest double has 309 digits.
void append_real(std::string& out, double value) {
    // The longest values are the tiny ones: 5e-324 takes 326 characters, "0." and 324 decimals.
    // The room suffices for any finite double, so only the end pointer of to_chars is used.
    // Infinities are refused and not-a-number is skipped before this point.
    char digits[400];
    const char* const end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed).ptr;
    bool marked_real = false;
    for (const char* p = digits; p != end; ++p) {
        if (*p == '.') {
            out += ',';
            marked_real = true;
        } else {
            out += *p;
        }
    }
    // The value 1.0 comes out as "1", which parse_csv_number would read as an integer; "1,0" stays
    // a real.
    if (!marked_real)
        out += ",0";
}

void append_integer(std::string& out, std::int64_t value) {
    // The lowest 64-bit value takes 20 characters, its sign included.
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Fills from the right and pads with zeros, so 7 in width 2 gives "07". Digits beyond `width` are
// lost, and `width` may be 8 at most.
void append_digits(std::string& out, unsigned value, int width) {
    char digits[8];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<std::size_t>(width));
}

// Year, month and day of a count of days since 1970-01-01 (proleptic Gregorian).
struct CivilDay {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

CivilDay civil_from_days(std::int64_t days) {
    // Counts from 1 March of year 0 instead, so that a leap day is the last day of its year and
    // the months before it keep fixed offsets.
    days += 719468;
    // An era is 400 years, 146097 days. Division truncates towards zero, so negative counts are
    // shifted first to round down: day -1 falls in era -1, not 0.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto day_of_era = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days before dividing by 365. Day 1460, the leap day that ends the fourth
    // year, becomes 1459 and gives year 3; undivided by this step it would give 4.
    const unsigned year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const unsigned day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Months count from March as 0, and five of them from there span 153 days. Day 31 gives month
    // 1 and then day 1, that is 1 April.
    const unsigned shifted_month = (5 * day_of_year + 2) / 153;
    const unsigned day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    const unsigned month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    // January and February belong to the year that began the March before, hence the added one.
    // Day 0 becomes 719468: era 4, year 369, month 1, which gives 1600 + 369 + 1 = 1970.
    return {static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

void append_datetime(std::string& out, DateTime when, bool with_time) {
    std::int64_t days = when.micros() / DateTime::kMicrosPerDay;
    std::int64_t micros = when.micros() % DateTime::kMicrosPerDay;
    // Rounds the day down for times before 1970: -1 microsecond becomes day -1 with 86399999999
    // left, 31/12/1969 23:59:59.999999.
    if (micros < 0) {
        micros += DateTime::kMicrosPerDay;
        --days;
    }
    const CivilDay civil = civil_from_days(days);
    append_digits(out, civil.day, 2);
    out += '/';
    append_digits(out, civil.month, 2);
    out += '/';
    // append_digits would cut a longer year and cannot take a negative one, so those are written
    // out in full.
    if (civil.year >= 0 && civil.year <= 9999)
        append_digits(out, static_cast<unsigned>(civil.year), 4);
    else
        out += std::to_string(civil.year);
    if (!with_time)
        return;
    const auto seconds = static_cast<unsigned>(micros / DateTime::kMicrosPerSecond);
    out += ' ';
    append_digits(out, seconds / 3600, 2);
    out += ':';
    append_digits(out, seconds / 60 % 60, 2);
    out += ':';
    append_digits(out, seconds % 60, 2);
    // Written only when it is not zero, and then with all six digits: 5 microseconds are
    // ".000005".
    if (const auto fraction = static_cast<unsigned>(micros % DateTime::kMicrosPerSecond)) {
        out += '.';
        append_digits(out, fraction, 6);
    }
}

// The records of one table, checked before any of them is written.
class CsvRecords {
  public:
    explicit CsvRecords(const Table& table)
        : table_(table), with_time_(table.column_count(), false) {
        for (std::size_t c = 0; c < table.column_count(); ++c) {
            check_finite(view_of(table.name(c)), 1, c);
            const Column& column = table.column(c);
            for (std::size_t r = 0; r < column.size(); ++r) {
                // Rows are numbered as in the file's records: the heading is 1, so the first data
                // row, r = 0, is 2.
                if (column.kind(r) == Kind::Real)
                    check_finite(column.view(r), r + 2, c);
                else if (column.kind(r) == Kind::DateTime)
                    with_time_[c] = with_time_[c] || column.datetime(r).has_time_of_day();
            }
        }
    }

    std::size_t row_count() const { return table_.row_count(); }

    void append_heading(std::string& out) const {
        // `out` already holds the byte-order mark or earlier records, so end_record compares with
        // this position to see whether the record is empty.
        const std::size_t start = out.size();
        for (std::size_t c = 0; c < table_.column_count(); ++c) {
            if (c > 0)
                out += kSeparator;
            const CellView name = view_of(table_.name(c));
            // A date used as a name goes by its own time of day; with_time_ speaks only for the
            // cells below it.
            append_cell(out, name,
                        name.kind == Kind::DateTime && name.datetime().has_time_of_day());
        }
        end_record(out, start);
    }

    void append_record(std::string& out, std::size_t r) const {
        const std::size_t start = out.size();
        for (std::size_t c = 0; c < table_.column_count(); ++c) {
            if (c > 0)
                out += kSeparator;
            append_cell(out, table_.view(r, c), with_time_[c]);
        }
        end_record(out, start);
    }

  private:
    void check_finite(const CellView& cell, std::size_t row, std::size_t c) const {
        // Not-a-number passes, since append_cell leaves its field empty; only the infinities are
        // refused.
        if (cell.kind != Kind::Real || std::isfinite(cell.real) || std::isnan(cell.real))
            return;
        throw WorkbookError(
            fmt::format("riga {}, colonna \"{}\": il numero {} non è rappresentabile in un CSV",
                        row, table_.name_text(c), cell.real > 0 ? "infinito" : "-infinito"));
    }

    static void append_cell(std::string& out, const CellView& cell, bool with_time) {
        switch (cell.kind) {
            case Kind::Missing:
                return;
            case Kind::Integer:
                append_integer(out, cell.integer);
                return;
            case Kind::Real:
                // Not-a-number has no value: written as a missing cell.
                if (!std::isnan(cell.real))
                    append_real(out, cell.real);
                return;
            case Kind::Text:
                append_text(out, cell.text);
                return;
            case Kind::DateTime:
                append_datetime(out, cell.datetime(), with_time);
                return;
            case Kind::Boolean:
                out += cell.integer != 0 ? "VERO" : "FALSO";
                return;
        }
    }

    // A record of one empty field would be a blank line, which readers skip.
    void end_record(std::string& out, std::size_t start) const {
        // With two columns or more the separators already keep the line from being blank.
        if (out.size() == start && table_.column_count() == 1)
            out += "\"\"";
        out += kRecordEnd;
    }

    // Held by reference, so the table must outlive this object and stay unchanged after the check.
    const Table& table_;
    // For each column, whether at least one of its dates has a time of day. If so all its dates
    // are written with one, midnight as 00:00:00.
    std::vector<bool> with_time_;
};

[[noreturn]] void write_failed() {
    throw Error("errore durante la scrittura del file; il disco potrebbe essere pieno");
}

// The temporary file of a save, written a large block at a time.
class BufferedFile {
  public:
    // Opened without O_CREAT, so the file must exist already; a symbolic link in its place is
    // refused.
    explicit BufferedFile(const std::string& path)
        : descriptor_(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW)) {
        if (descriptor_ < 0)
            throw Error("impossibile aprire il file temporaneo in scrittura");
        // The buffer is tested only after a piece has been added, so it runs past the flush size;
        // the extra quarter is room for that.
        buffer_.reserve(kFlushBytes + kFlushBytes / 4);
    }
    // Closes the file only if close() did not get to it, as when an exception passes; text still
    // in the buffer is then dropped.
    ~BufferedFile() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;

    std::string& buffer() { return buffer_; }

    void flush_when_full() {
        if (buffer_.size() >= kFlushBytes)
            flush();
    }

    void close() {
        flush();
        const int descriptor = descriptor_;
        // Cleared before the call, so that the destructor does not close the same descriptor again
        // when a failure throws.
        descriptor_ = -1;
        if (::close(descriptor) != 0)
            write_failed();
    }

  private:
    void flush() {
        // One write may take only part of the buffer, so the loop goes on from what was accepted.
        std::size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t written =
                ::write(descriptor_, buffer_.data() + done, buffer_.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            // Zero bytes written counts as a failure too, or the loop might never end.
            if (written <= 0)
                write_failed();
            done += static_cast<std::size_t>(written);
        }
        buffer_.clear();
    }

    int descriptor_;
    std::string buffer_;
};

// Records are formatted on every core, a piece at a time, and written in order.
void write_records(const std::string& path, const CsvRecords& records) {
    BufferedFile file(path);
    std::string& out = file.buffer();
    out += kByteOrderMark;
    records.append_heading(out);
    const std::size_t rows = records.row_count();
    // Rounded up: 16385 rows make two pieces, and a table without rows makes none, leaving the
    // heading alone.
    const std::size_t pieces = (rows + kRowsPerPiece - 1) / kRowsPerPiece;
    make_pieces_in_order(
        pieces,
        [&](std::size_t index, Piece& piece) {
            piece.text.clear();
            // The last piece stops at the last row: with 20000 rows, piece 1 covers 16384 to
            // 19999.
            const std::size_t end = std::min(rows, (index + 1) * kRowsPerPiece);
            for (std::size_t r = index * kRowsPerPiece; r < end; ++r)
                records.append_record(piece.text, r);
        },
        [&](const Piece& piece) {
            out += piece.text;
            file.flush_when_full();
        });
    // Must be called here: it writes what is left in the buffer and reports a failure, which the
    // destructor does not.
    file.close();
}

[[noreturn]] void fail_saving(const std::string& path, const std::string& reason) {
    throw WorkbookError(fmt::format("Impossibile salvare \"{}\": {}.", path, reason));
}

}  // namespace

// Gives the same text a saved file holds, built in one string; an infinite number throws before
// any record is formatted.
std::string csv_text(const Table& table) {
    const CsvRecords records(table);
    std::string out(kByteOrderMark);
    records.append_heading(out);
    for (std::size_t r = 0; r < records.row_count(); ++r)
        records.append_record(out, r);
    return out;
}

std::vector<std::string> csv_file_paths(const std::string& path,
                                        const std::vector<SheetToWrite>& sheets) {
    const std::size_t slash = path.rfind('/');
    // A dot counts only inside the last part of the path and not as its first character after a
    // slash: "dir.v1/out" and "dir/.out" have no extension.
    const std::size_t dot = path.rfind('.');
    const bool has_extension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string stem = has_extension ? path.substr(0, dot) : path;
    const std::string extension = has_extension ? path.substr(dot) : "";
    std::vector<std::string> paths;
    for (const SheetToWrite& sheet : sheets) {
        // The first sheet takes the path as given, so its name is neither used nor checked.
        if (paths.empty()) {
            paths.push_back(path);
            continue;
        }
        // A slash would lead into another directory and a zero byte would cut the path short. The
        // explicit length 2 keeps that zero byte in the search set.
        if (sheet.name.empty() ||
            sheet.name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
            throw WorkbookError(
                fmt::format("il foglio \"{}\" non può dare il nome di un file", sheet.name));
        }
        // For "out/a.csv" a later sheet named "B" goes to "out/a_B.csv".
        std::string companion = stem + '_' + sheet.name + extension;
        // Two sheets with one path would replace the same file, so a repeat is refused.
        for (const std::string& seen : paths) {
            if (seen == companion)
                throw WorkbookError(
                    fmt::format("il nome del foglio \"{}\" è ripetuto", sheet.name));
        }
        paths.push_back(std::move(companion));
    }
    return paths;
}

void write_csv(const std::string& path, const std::vector<SheetToWrite>& sheets) {
    if (path.empty())
        fail_saving(path, "non è stato indicato il nome del file");
    if (sheets.empty())
        fail_saving(path, "nessun foglio da scrivere");
    std::vector<std::string> paths;
    try {
        paths = csv_file_paths(path, sheets);
    } catch (const Error& e) {
        fail_saving(path, e.what());
    }
    // Everything that can be known wrong, for every file, before any of them is written.
    std::vector<CsvRecords> records;
    // Sheets, paths, records and replacements share one index throughout, which lets an error name
    // the file it belongs to.
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        try {
            records.emplace_back(sheets[i].table);
        } catch (const Error& e) {
            fail_saving(paths[i], e.what());
        }
    }
    std::vector<std::unique_ptr<FileReplacement>> replacements;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        try {
            replacements.push_back(std::make_unique<FileReplacement>(paths[i]));
            write_records(replacements.back()->temporary_path(), records[i]);
            // Comes after write_records has flushed and closed the file, so the whole text is
            // there by then.
            replacements.back()->make_durable();
        } catch (const Error& e) {
            fail_saving(paths[i], e.what());
        }
    }
    // Begins only when all the files are written, so a disk that fills up during the last sheet
    // leaves none of the earlier ones committed.
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        try {
            replacements[i]->commit();
        } catch (const Error& e) {
            fail_saving(paths[i], e.what());
        }
    }
}

}  // namespace rwd
