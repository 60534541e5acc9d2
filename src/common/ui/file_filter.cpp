#include "common/ui/file_filter.h"

namespace rwd {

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
    const bool has_extension = dot != std::string::npos && dot > name_start;
    return has_extension ? path : path + extension;
}

}  // namespace rwd
