/*
 * Builds one file in a temporary folder and checks that relative spellings of its path, a symbolic
 * link and a hard link are all recognised as that file. A separate file with equal bytes, a name
 * not yet on disk and an empty name are not.
 */
#include "common/data/same_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "xlsx_package.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;

TEST(SameFile, OneFileUnderAnyNameAndNoOther) {
    const test::TempDir dir;
    const fs::path in = dir.file("same.xlsx");
    std::ofstream(in) << "dati";
    // Holds the same bytes as same.xlsx, so a comparison by content would fail the "other.xlsx"
    // case.
    std::ofstream(dir.file("other.xlsx")) << "dati";
    fs::create_directory(dir.file("sub"));
    fs::create_symlink(in, dir.file("link.xlsx"));
    fs::create_hard_link(in, dir.file("hard.xlsx"));
    const fs::path cwd = fs::current_path();
    // The relative names in the table resolve against the current directory, so the test works
    // from inside the folder and puts the old directory back afterwards.
    fs::current_path(dir.file(""));
    const struct {
        std::string output;
        bool same;
    } cases[] = {
        {in.string(), true},
        {"same.xlsx", true},
        {"./same.xlsx", true},
        {"sub/../same.xlsx", true},
        {(dir.file("sub") / ".." / "same.xlsx").string(), true},
        {"link.xlsx", true},
        {"hard.xlsx", true},
        {"other.xlsx", false},
        {"new.xlsx", false},  // not written yet: no input can be lost
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_same_file(c.output, in.string()), c.same) << c.output;
        // The answer is the source as listed, not the output as typed: "link.xlsx" gives
        // "same.xlsx". The empty entry in the list must match nothing, not even an empty output.
        EXPECT_EQ(overwritten_source(c.output, {"", "other.xlsx", "same.xlsx"}),
                  c.same                     ? std::optional<std::string>("same.xlsx")
                  : c.output == "other.xlsx" ? std::optional<std::string>("other.xlsx")
                                             : std::nullopt)
            << c.output;
    }
    fs::current_path(cwd);
    EXPECT_EQ(output_is_source_text("in.xlsx"),
              "Il file scelto è il file di origine \"in.xlsx\" e verrebbe sovrascritto: scegliere "
              "un altro file.");
}

}  // namespace
}  // namespace rwd
