/*
 * Picks the reader by file extension and wraps its result in a WorkingFile, so that callers handle
 * text extracts and workbooks alike.
 */
#include "common/data/working_file.h"

#include "common/data/csv/csv_reader.h"
#include "common/data/path.h"
#include "common/data/text_utils.h"
#include "common/data/workbook_reader.h"

namespace rwd {

bool is_text_extract(const std::string& path) {
    const std::string name = base_name(path);
    // Searched in the base name, so a dot in a folder name is not taken for an extension.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string extension = ascii_lower(std::string_view(name).substr(dot + 1));
    return extension == "csv" || extension == "txt";
}

WorkingFile read_working_file(const std::string& path, const CsvChoices& choices) {
    if (!is_text_extract(path)) {
        Table table = read_workbook(path);
        // Counted first, because the braces below move the table out before they reach the row
        // count.
        const std::size_t rows = table.row_count();
        return {std::move(table), std::nullopt, {rows}};
    }
    CsvTable read = read_csv(path, choices);
    const std::size_t rows = read.table.row_count();
    return {std::move(read.table), read.dialect, {rows}};
}

}  // namespace rwd
