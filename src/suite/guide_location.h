#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rwd {

// The guide's front page, relative to its folder.
inline constexpr const char* kGuidePage = "index.html";

// Where the installed package puts the guide.
inline constexpr const char* kInstalledGuideDir = "/usr/share/doc/rwd-suite/guida";

// Where a program looks for the guide: installed, the copy beside its prefix
// (`PREFIX/bin` → `PREFIX/share/doc/rwd-suite/guida`); run from its build tree, the
// source tree's copy, so a change to the guide shows without installing; then the
// system's.
struct GuidePlaces {
    std::filesystem::path build_dir;   // the build tree the program was built in
    std::filesystem::path source_dir;  // the source tree it was built from
    std::filesystem::path system_dir = kInstalledGuideDir;
};

// The places of this build.
GuidePlaces built_guide_places();

// The guide's folder for a program at `executable`: the first candidate holding the
// front page, or none.
std::optional<std::filesystem::path> find_guide_dir(const std::filesystem::path& executable,
                                                    const GuidePlaces& places);

// The running program's own path (the link /proc/self/exe), empty when unknown.
std::filesystem::path running_executable();

// What the suite says when it finds no guide.
std::string guide_missing_text();

// The line `rwd --help` ends with: where the guide is, or where the package puts it.
std::string guide_help_line(const std::optional<std::filesystem::path>& guide_dir);

}  // namespace rwd
