#pragma once

#include <string>

#include "common/data/csv/csv_dialect.h"
#include "common/data/table.h"

namespace rwd {

struct CsvTable {
    Table table;
    CsvDialect dialect;
};

// A CSV or TXT extract as a Table, read as a workbook's first sheet is: the
// first line that holds a value gives the column names, every later line a
// row, empty lines at the end dropped. The dialect is recognised from the
// file where `choices` do not fix it. A field is a number when its column is
// numeric throughout (no field but numbers, none with a leading zero) or is
// one the tools compute with (mg, mg_del, pdd, pwp, MPR, PDC, PDCc); a date
// when written in the dialect's date format; else a text, never dropped.
// A file that cannot be read, a line with more fields than the heading and a
// quote left open are a WorkbookError naming the file and the line.
CsvTable read_csv(const std::string& path, const CsvChoices& choices = {});

}  // namespace rwd
