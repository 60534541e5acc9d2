#pragma once

#include <string>
#include <vector>

namespace rwd {

// One choice of a file dialog's type list, e.g. {"Excel files", "*.xlsx *.xls"}.
struct FileFilter {
    std::string label;
    std::string patterns;
};

// Qt's filter text: "Excel files (*.xlsx *.xls);;PDF (*.pdf)".
std::string qt_filter_text(const std::vector<FileFilter>& filters);

// A path whose file name has no extension gets the default one; any other path is kept.
std::string with_default_extension(const std::string& path, const std::string& extension);

}  // namespace rwd
