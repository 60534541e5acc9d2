#pragma once

#include <string>
#include <vector>

namespace rwd {

// One choice of a file dialog's type list, e.g. {"Excel files", "*.xlsx *.xls"}.
struct FileFilter {
    std::string label;
    std::string patterns;
};

// The type list of a dialog that chooses a file to read as a table: workbooks
// and CSV or TXT extracts together first, then `workbooks` alone, then the
// extracts alone. The first pattern stays the workbook's, so the folder
// remembered is the one of workbooks.
std::vector<FileFilter> table_file_filters(const FileFilter& workbooks);

// Qt's filter text: "Excel files (*.xlsx *.xls);;PDF (*.pdf)".
std::string qt_filter_text(const std::vector<FileFilter>& filters);

// The kind of file a dialog is for, by which the last folder used is remembered: the
// extension of the first pattern of the first filter ("xlsx", "key", "png"), lower case;
// "*" for a dialog without an extension.
std::string file_kind(const std::vector<FileFilter>& filters);

// The folder part of a chosen path ("/data/a.xlsx" gives "/data", "a.xlsx" gives "").
std::string folder_of(const std::string& path);

// A path whose file name has no extension gets the default one; any other path is kept.
std::string with_default_extension(const std::string& path, const std::string& extension);

}  // namespace rwd
