/*
 * Finds the folder that holds the user guide by building an ordered list of candidates from the
 * executable's path and the build's places, then taking the first with a front page in it. The
 * texts that tell the user where the guide is come from here too, and name the installed folder
 * when no guide was found.
 */
#include "suite/guide_location.h"

#include <fmt/format.h>

#include <system_error>
#include <vector>

namespace rwd {
namespace {

// The overload with an error code returns false for a missing or unreadable path instead of
// throwing, so the search goes on to the next candidate.
bool holds_front_page(const std::filesystem::path& dir) {
    std::error_code error;
    return std::filesystem::is_regular_file(dir / kGuidePage, error);
}

// Whether `path` lies within `dir`, both taken as written once made absolute and normal.
bool is_within(const std::filesystem::path& path, const std::filesystem::path& dir) {
    if (dir.empty())
        return false;
    const std::filesystem::path inner = path.lexically_normal();
    const std::filesystem::path outer = dir.lexically_normal();
    auto p = inner.begin();
    // Whole components are compared, so `/a/build2` is not within `/a/build`, which a plain text
    // prefix test would accept.
    for (auto d = outer.begin(); d != outer.end(); ++d, ++p) {
        if (d->empty())
            continue;  // a trailing separator
        if (p == inner.end() || *p != *d)
            return false;
    }
    return true;
}

}  // namespace

GuidePlaces built_guide_places() {
    return {RWD_BUILD_DIR, RWD_SOURCE_DIR};
}

std::optional<std::filesystem::path> find_guide_dir(const std::filesystem::path& executable,
                                                    const GuidePlaces& places) {
    // For `/usr/bin/rwd` the two `parent_path` steps give `/usr`, hence
    // `/usr/share/doc/rwd-suite/guida`.
    std::vector<std::filesystem::path> candidates;
    // An installed program's own copy first, even when installed inside a build tree.
    if (!executable.empty())
        candidates.push_back(executable.parent_path().parent_path() / "share" / "doc" /
                             "rwd-suite" / "guida");
    if (is_within(executable, places.build_dir))
        candidates.push_back(places.source_dir / "docs" / "guide");
    candidates.push_back(places.system_dir);
    for (const std::filesystem::path& dir : candidates) {
        if (holds_front_page(dir))
            return dir.lexically_normal();
    }
    return std::nullopt;
}

std::filesystem::path running_executable() {
    std::error_code error;
    // A link that cannot be read gives an empty path, which makes `find_guide_dir` skip the copy
    // beside the prefix.
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

std::string guide_missing_text() {
    return fmt::format(
        "La guida non è stata trovata. Il pacchetto rwd-suite la installa in {}; nei sorgenti "
        "della suite è nella cartella docs/guide.",
        kInstalledGuideDir);
}

std::string guide_help_line(const std::optional<std::filesystem::path>& guide_dir) {
    const std::filesystem::path dir = guide_dir ? *guide_dir : kInstalledGuideDir;
    return fmt::format("Guida utente (HTML): {}", (dir / kGuidePage).string());
}

}  // namespace rwd
