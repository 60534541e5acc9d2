#pragma once

#include <string>
#include <vector>

#include "common/data/table.h"
#include "common/data/workbook_writer.h"

namespace rwd {

// The text of a table as the suite writes CSV, in the dialect of Italian spreadsheets: UTF-8
// with a byte order mark, `;` between fields, CRLF after each record, a heading record with the
// column names, then one record per row. Fields are quoted (RFC 4180, `""` inside) only when
// they hold `;`, `"`, CR or LF.
// - integer: its digits ("-12"); real: the shortest text that reads back exactly, with a
//   decimal comma, always with a comma or an exponent so that it stays a real ("100,0",
//   "0,25", "1,5E-07", "1E+16");
// - date-time: "dd/mm/yyyy"; in a column where any cell has a time of day, every date is
//   "dd/mm/yyyy hh:mm:ss", with ".ffffff" after the seconds of a cell that has a fraction;
// - boolean: VERO / FALSO; missing and empty text: an empty field (a record of one empty
//   field is written `""`, so that no record is a blank line);
// - text: its bytes, with an apostrophe in front when it starts with any run of apostrophes
//   followed by `=`, `+`, `-` or `@`, so that a spreadsheet shows it instead of computing it;
//   reading drops one leading apostrophe exactly from the fields of that shape.
// Throws WorkbookError naming the row and column of an infinite number.
std::string csv_text(const Table& table);

// The files that `write_csv` writes for these sheets: `path` for the first, and beside it
// "NAME_SHEET.EXT" for each further one (NAME.EXT being the chosen file).
std::vector<std::string> csv_file_paths(const std::string& path,
                                        const std::vector<SheetToWrite>& sheets);

// Writes each sheet as `csv_text` does to its file of `csv_file_paths` (styles have no place
// in a CSV). Each file is written to a temporary file next to it and synced; the files are
// renamed over their targets only once all are complete. A failure (as for workbooks, and a
// sheet name that cannot be part of a file name) throws WorkbookError and leaves every
// existing file untouched.
void write_csv(const std::string& path, const std::vector<SheetToWrite>& sheets);

}  // namespace rwd
