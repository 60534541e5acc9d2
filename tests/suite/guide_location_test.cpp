/*
 * Checks which guide folder find_guide_dir picks for a program path and a set of places, and how
 * guide_help_line words the result. The fixture lays out a throwaway tree under the temporary
 * folder; a case drops front pages where it wants them with put_guide and compares the folder
 * returned. The last two tests use no fixture: one passes fixed paths, the other looks up the
 * guide of the running test program itself.
 */
#include "suite/guide_location.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace rwd {
namespace {

namespace fs = std::filesystem;

// A build tree, a source tree, an installed prefix and a system folder, each guide
// present or not as a case asks.
class GuideLocationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep cases that run at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() /
                ("rwd_guide_loc_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "src" / "build" / "src" / "cli");
        fs::create_directories(root_ / "prefix" / "bin");
        // The system folder is only named here; it exists once a case puts a guide in it.
        places_ = {root_ / "src" / "build", root_ / "src", root_ / "system" / "guida"};
    }
    void TearDown() override { fs::remove_all(root_); }

    void put_guide(const fs::path& dir) {
        fs::create_directories(dir);
        // The unnamed stream closes at the end of the statement, so the page is on disk before the
        // lookup starts.
        std::ofstream(dir / kGuidePage) << "<html></html>";
    }
    fs::path source_guide() const { return root_ / "src" / "docs" / "guide"; }
    fs::path prefix_guide() const {
        return root_ / "prefix" / "share" / "doc" / "rwd-suite" / "guida";
    }
    // Neither program file is ever created: the lookup works from the path alone.
    fs::path built_program() const { return root_ / "src" / "build" / "src" / "cli" / "rwd"; }
    fs::path installed_program() const { return root_ / "prefix" / "bin" / "rwd"; }

    fs::path root_;
    GuidePlaces places_;
};

TEST_F(GuideLocationTest, FromTheBuildTreeTheSourceTreesGuideComesFirst) {
    put_guide(source_guide());
    put_guide(places_.system_dir);
    EXPECT_EQ(find_guide_dir(built_program(), places_), source_guide());
}

TEST_F(GuideLocationTest, AnInstalledProgramReadsTheGuideBesideItsPrefix) {
    put_guide(source_guide());
    put_guide(prefix_guide());
    put_guide(places_.system_dir);
    EXPECT_EQ(find_guide_dir(installed_program(), places_), prefix_guide());
}

TEST_F(GuideLocationTest, AProgramInstalledInsideTheBuildTreeReadsItsOwnCopy) {
    // This prefix lies inside the build tree, so both rules could apply; the copy beside the
    // prefix must win over the source tree's.
    const fs::path prefix = root_ / "src" / "build" / "install-check";
    put_guide(source_guide());
    put_guide(prefix / "share" / "doc" / "rwd-suite" / "guida");
    EXPECT_EQ(find_guide_dir(prefix / "bin" / "rwd", places_),
              prefix / "share" / "doc" / "rwd-suite" / "guida");
}

TEST_F(GuideLocationTest, WithoutAGuideBesideItTheSystemsIsRead) {
    put_guide(source_guide());  // not for a program outside the build tree
    put_guide(places_.system_dir);
    EXPECT_EQ(find_guide_dir(installed_program(), places_), places_.system_dir);
}

TEST_F(GuideLocationTest, AFolderWithoutTheFrontPageIsNoGuide) {
    // Both folders exist but hold no page, so a lookup that tested only for the folder would
    // wrongly return one.
    fs::create_directories(source_guide());
    fs::create_directories(places_.system_dir);
    EXPECT_EQ(find_guide_dir(built_program(), places_), std::nullopt);
}

TEST_F(GuideLocationTest, ABuildFolderNamedLikeTheBuildTreeIsNotInIt) {
    // "build2" starts with "build" but is another folder.
    put_guide(source_guide());
    fs::create_directories(root_ / "src" / "build2");
    EXPECT_EQ(find_guide_dir(root_ / "src" / "build2" / "rwd", places_), std::nullopt);
}

TEST(GuideHelpLine, NamesTheFrontPageFoundOrTheInstalledOne) {
    EXPECT_EQ(guide_help_line(fs::path("/opt/x/guida")),
              "Guida utente (HTML): /opt/x/guida/index.html");
    // With no folder found, the line falls back to a fixed installed path instead of being left
    // out.
    EXPECT_EQ(guide_help_line(std::nullopt),
              "Guida utente (HTML): /usr/share/doc/rwd-suite/guida/index.html");
}

TEST(GuideLocation, ThisProgramFindsTheSourceTreesGuide) {
    const auto dir = find_guide_dir(running_executable(), built_guide_places());
    ASSERT_TRUE(dir.has_value());
    EXPECT_EQ(*dir, (built_guide_places().source_dir / "docs" / "guide").lexically_normal());
}

}  // namespace
}  // namespace rwd
