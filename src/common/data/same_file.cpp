#include "common/data/same_file.h"

#include <fmt/format.h>
#include <sys/stat.h>

namespace rwd {

bool is_same_file(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::optional<std::string> overwritten_source(const std::string& output,
                                              const std::vector<std::string>& sources) {
    for (const std::string& source : sources) {
        if (!source.empty() && is_same_file(output, source))
            return source;
    }
    return std::nullopt;
}

std::string output_is_source_text(std::string_view source) {
    return fmt::format(
        "Il file scelto è il file di origine \"{}\" e verrebbe sovrascritto: scegliere un altro "
        "file.",
        source);
}

}  // namespace rwd
