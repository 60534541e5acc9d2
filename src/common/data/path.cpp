#include "common/data/path.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include <cerrno>

namespace rwd {

std::string base_name(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<std::string> folder_problem(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return std::nullopt;  // the current folder or the root
    const std::string folder = path.substr(0, slash);
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return std::nullopt;
        return fmt::format("\"{}\" non è una cartella", folder);
    }
    if (errno == ENOTDIR)
        return fmt::format("\"{}\" non è una cartella", folder);
    if (errno == ENOENT)
        return fmt::format("la cartella \"{}\" non esiste", folder);
    return std::nullopt;
}

std::string not_found_text(const std::string& path) {
    if (const auto problem = folder_problem(path))
        return fmt::format("file non trovato: {} ({})", path, *problem);
    return fmt::format("file non trovato: {}", path);
}

}  // namespace rwd
