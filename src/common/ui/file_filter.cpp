/*
 * Plain string rules for file dialogs: filter lists and their text, the kind of file they stand
 * for, and the folder and extension of a path. Paths are split at forward slashes only.
 */
#include "common/ui/file_filter.h"

#include "common/data/text_utils.h"

namespace rwd {

std::string file_kind(const std::vector<FileFilter>& filters) {
    if (filters.empty())
        return "*";
    const std::string& patterns = filters.front().patterns;
    // For "*.XLSX *.xls" this gives "*.XLSX", whose dot is at 1, so the kind is "xlsx". Without a
    // space, find() gives npos and the whole text is taken.
    const std::string first = patterns.substr(0, patterns.find(' '));
    const std::size_t dot = first.rfind('.');
    if (dot == std::string::npos || dot + 1 == first.size())
        return "*";
    return ascii_lower(first.substr(dot + 1));
}

std::vector<FileFilter> table_file_filters(const FileFilter& workbooks) {
    return {{"Excel o CSV", workbooks.patterns + " *.csv *.txt"},
            workbooks,
            {"File CSV o TXT", "*.csv *.txt"}};
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // For "/a.xlsx" the slash is at 0, and cutting there would lose the root.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string qt_filter_text(const std::vector<FileFilter>& filters) {
    std::string text;
    for (const FileFilter& f : filters) {
        if (!text.empty())
            text += ";;";
        text += f.label + " (" + f.patterns + ")";
    }
    return text;
}

std::string with_default_extension(const std::string& path, const std::string& extension) {
    const std::size_t slash = path.rfind('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    // A leading dot names a hidden file; it does not start an extension.
    const std::size_t dot = path.rfind('.');
    // A dot in a folder name does not count: "/data.v1/report" has its dot at 5 and its name at 9,
    // so it gets the extension.
    const bool has_extension = dot != std::string::npos && dot > name_start;
    return has_extension ? path : path + extension;
}

}  // namespace rwd
