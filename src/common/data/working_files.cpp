/*
 * Reads a list of files and folders as one Table. working_file_paths expands the folders,
 * read_working_files reads the first file, and append_rows puts each further one below it,
 * matching columns by name. The first file sets the standard: a later one must share a column name
 * with it. Rows from text extracts are remembered as ranges, so that keep_codes_as_texts can even
 * out code columns once all the rows are in. Two small functions make display names from such
 * lists.
 */
#include "common/data/working_files.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/data/error.h"
#include "common/data/path.h"
#include "common/data/text_utils.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;

// Filters what a folder contains; a file named directly as an argument does not pass through here.
// Besides hidden files it drops "~$" names, the lock files Excel leaves beside an open workbook.
bool is_working_file_name(const std::string& name) {
    if (name.empty() || name.front() == '.' || name.starts_with("~$"))
        return false;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string extension = ascii_lower(std::string_view(name).substr(dot + 1));
    return extension == "xlsx" || extension == "csv" || extension == "txt";
}

std::vector<std::string> folder_files(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> named;  // name, path
    std::error_code error;
    // The error_code forms keep the loop from throwing: a failure ends it and is reported just
    // below. An entry whose kind cannot be determined is skipped.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kind_error;
        if (is_working_file_name(name) && it->is_regular_file(kind_error))
            named.emplace_back(name, it->path().string());
    }
    if (error)
        throw WorkbookError(fmt::format("impossibile leggere la cartella {}", base_name(folder)));
    if (named.empty())
        throw WorkbookError(
            fmt::format("la cartella {} non contiene file .xlsx, .csv o .txt", base_name(folder)));
    // Directory order is unspecified, so sorting makes the row order, and the choice of first
    // file, repeatable. Names compare character by character: "10.csv" comes before "2.csv".
    std::sort(named.begin(), named.end());
    std::vector<std::string> paths;
    paths.reserve(named.size());
    for (auto& [name, path] : named)
        paths.push_back(std::move(path));
    return paths;
}

// The column of `table` that is the `occurrence`-th (from 0) named `name`, if any.
std::optional<std::size_t> nth_named(const Table& table, const std::string& name,
                                     std::size_t occurrence) {
    const std::vector<std::size_t> named = table.find_all(name);
    if (occurrence < named.size())
        return named[occurrence];
    return std::nullopt;
}

// The rows of `all` that came from one CSV or TXT file.
struct RowRange {
    // Half open: `end` is one past the last row.
    std::size_t begin;
    std::size_t end;
};

// Digits (after an optional "-") that a 64-bit integer holds: a text such a field is kept as
// only in a column that is neither numeric throughout nor one the tools compute with.
bool is_integer_kept_as_text(std::string_view text) {
    if (text.starts_with('-'))
        text.remove_prefix(1);
    // Any 18 digits fit in 64 bits, while 19 may not. "007" and "-12" pass; "", "-" and "+5" do
    // not.
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A CSV file keeps a code column's numbers as texts when any of its codes is no plain number
// (007): when one file of the set did, the integers that the other CSV files read in that
// column become texts too, as one file holding all rows would have them, so that code 12 is
// one patient in every month.
void keep_codes_as_texts(Column& column, const std::vector<RowRange>& extract_rows) {
    // Looks only at rows from text extracts, so a workbook's cells neither start the conversion
    // nor undergo it.
    const auto any_row = [&](auto&& test) {
        for (const RowRange& range : extract_rows)
            for (std::size_t r = range.begin; r < range.end; ++r)
                if (test(r))
                    return true;
        return false;
    };
    const bool texts = any_row([&](std::size_t r) {
        return column.kind(r) == Kind::Text && is_integer_kept_as_text(column.text(r));
    });
    // Both kinds are needed: with no such text the integers are real numbers, and with no integer
    // there is nothing to convert.
    if (!texts || !any_row([&](std::size_t r) { return column.kind(r) == Kind::Integer; }))
        return;
    // Takes the integer's plain digits: with "007" in one file, the 12 of another becomes "12".
    // Reals and missing cells stay as they are.
    for (const RowRange& range : extract_rows)
        for (std::size_t r = range.begin; r < range.end; ++r)
            if (column.kind(r) == Kind::Integer)
                column.set(r, Cell(std::to_string(column.integer(r))));
}

bool shares_a_name(const Table& part, const std::vector<Cell>& first_names) {
    for (std::size_t c = 0; c < part.column_count(); ++c) {
        const std::string name = part.name_text(c);
        for (const Cell& first : first_names)
            if (cell_text(first) == name)
                return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> working_file_paths(const std::vector<std::string>& arguments) {
    std::vector<std::string> paths;
    for (const std::string& argument : arguments) {
        std::error_code error;
        // A path that does not exist is not a directory either, so it is kept as a file and left
        // for the reader to deal with.
        if (fs::is_directory(argument, error)) {
            std::vector<std::string> inside = folder_files(argument);
            paths.insert(paths.end(), inside.begin(), inside.end());
        } else {
            paths.push_back(argument);
        }
    }
    return paths;
}

// The check comes before any change, so a rejected file leaves `all` untouched. It uses the first
// file's names rather than those of `all`, so a column that only a later file brought in does not
// make a file part of the set.
void append_rows(Table& all, const Table& part, const std::vector<Cell>& first_names,
                 const std::string& part_name) {
    if (!shares_a_name(part, first_names))
        throw WorkbookError(fmt::format(
            "{} non ha nessuna colonna in comune con il primo file: non è un estratto della "
            "stessa coorte",
            part_name));
    const std::size_t old_rows = all.row_count();
    // Where each column of `part` goes in `all`.
    std::vector<std::size_t> target(part.column_count());
    for (std::size_t c = 0; c < part.column_count(); ++c) {
        const std::string name = part.name_text(c);
        std::size_t occurrence = 0;
        // Repeated names are paired by position. If `all` has one "Data" column and `part` has
        // two, the first goes to the existing column and the second, occurrence 1, to a new one,
        // so no two columns of `part` share a target.
        for (std::size_t before = 0; before < c; ++before)
            occurrence += part.name_text(before) == name ? 1 : 0;
        if (const std::optional<std::size_t> found = nth_named(all, name, occurrence)) {
            target[c] = *found;
        } else {
            Column added = all.new_column();
            // Brings the new column level with the rows already there, so that the cells pushed
            // later land on the rows of `part`.
            added.resize(old_rows);
            all.add_column(part.name(c), std::move(added));
            target[c] = all.column_count() - 1;
        }
    }
    const std::size_t new_rows = old_rows + part.row_count();
    for (std::size_t c = 0; c < part.column_count(); ++c) {
        // A separate loop, so that no column is added to `all` while this reference is held.
        Column& into = all.column(target[c]);
        const Column& from = part.column(c);
        into.reserve(new_rows);
        for (std::size_t r = 0; r < from.size(); ++r)
            into.push_from(from, r);
    }
    // Columns that `part` lacks are still at the old length. When 20 rows join 100, they grow from
    // 100 to 120 here.
    for (std::size_t c = 0; c < all.column_count(); ++c)
        all.column(c).resize(new_rows);
}

WorkingFile read_working_files(const std::vector<std::string>& arguments,
                               const CsvChoices& choices) {
    const std::vector<std::string> paths = working_file_paths(arguments);
    if (paths.empty())
        return {};
    WorkingFile whole = read_working_file(paths.front(), choices);
    const std::vector<Cell> first_names = whole.table.names();
    std::vector<RowRange> extract_rows;
    // Only a text extract has a dialect, so a workbook adds no range.
    if (whole.csv)
        extract_rows.push_back({0, whole.table.row_count()});
    for (std::size_t i = 1; i < paths.size(); ++i) {
        WorkingFile part = read_working_file(paths[i], choices);
        // With several extracts, the dialect reported is that of the first one in the list.
        if (!whole.csv)
            whole.csv = part.csv;
        // Must be read before append_rows, as the start of this file's rows.
        const std::size_t begin = whole.table.row_count();
        append_rows(whole.table, part.table, first_names, base_name(paths[i]));
        whole.file_rows.push_back(part.table.row_count());
        if (part.csv)
            extract_rows.push_back({begin, whole.table.row_count()});
    }
    // Waits until every file is in, because the last one may bring the first "007" and so change
    // integers read from earlier files.
    for (std::size_t c = 0; c < whole.table.column_count(); ++c)
        keep_codes_as_texts(whole.table.column(c), extract_rows);
    return whole;
}

std::string working_files_name(const std::vector<std::string>& arguments) {
    std::string joined;
    // Joins the arguments as given: a folder appears under its own name, not as the files inside
    // it.
    for (const std::string& argument : arguments)
        joined += (joined.empty() ? "" : ", ") + base_name(argument);
    return joined;
}

std::string working_files_label(const std::vector<std::string>& paths) {
    if (paths.empty())
        return {};
    if (paths.size() == 1)
        return base_name(paths.front());
    // The number counts the files after the first: three paths starting with a.csv give "a.csv + 2
    // file".
    return fmt::format("{} + {} file", base_name(paths.front()), paths.size() - 1);
}

}  // namespace rwd
