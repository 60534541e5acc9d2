/*
 * Drives the guide window through the suite's main window, as a user would: a click in the
 * sidebar, a contents entry, back, the find bar, and the "?" of a tool window. The fixture writes
 * a small guide to a temporary folder and points the suite at it before the first click. Message
 * boxes are answered and recorded by the scripted dialogs of DialogsTest. The last test leaves the
 * fixture aside and holds the real guide against the real launcher entries.
 */
#include "suite/guide_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/ui/dialogs_fixture.h"
#include "suite/guide_location.h"
#include "suite/launcher.h"
#include "suite/main_window.h"
#include "suite/suite_state.h"

namespace rwd {
namespace {

using ::testing::ElementsAre;

// A guide of two sections, the second far below the first.
constexpr const char* kSmallGuide = R"(<html><body>
<h1>Guida</h1>
<h2 id="primo">Primo &amp; unico</h2><p>Testo con la parola cercata.</p>
<h3 id="sotto">Sotto <b>sezione</b></h3><p>Altro.</p>
<h2 id="secondo">Secondo</h2><p>Fine della guida.</p>
</body></html>)";

// Returns the first button whose whole text matches. ADD_FAILURE is used because the fatal
// assertions of GoogleTest work only in functions returning void.
QPushButton* button_with_text(QWidget& window, const QString& text) {
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

class GuideWindowTest : public DialogsTest {
  protected:
    void SetUp() override {
        // Process id and test name make the folder unique, so parallel runs don't overwrite each
        // other's page.
        dir_ = std::filesystem::temp_directory_path() /
               ("rwd_guide_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / kGuidePage) << kSmallGuide;
        // The main window is a member and already built when SetUp runs, so the folder is handed
        // over afterwards.
        suite_.set_guide_dir(dir_);
    }
    void TearDown() override {
        DialogsTest::TearDown();
        std::filesystem::remove_all(dir_);
    }

    // Returns the window the suite holds after the click, which is null when no guide could be
    // opened.
    GuideWindow* open_from_sidebar() {
        button_with_text(suite_, QStringLiteral("❓ Guida"))->click();
        return suite_.guide_window();
    }

    std::filesystem::path dir_;
    // Declared before the main window, which is built on it and must be destroyed first.
    SuiteState state_;
    MainWindow suite_{state_, launcher_entries()};
};

TEST_F(GuideWindowTest, TheSidebarButtonOpensTheGuideWithItsContents) {
    GuideWindow* guide = open_from_sidebar();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_EQ(guide->browser->source().fileName(), QStringLiteral("index.html"));
    std::vector<std::string> entries;
    for (int i = 0; i < guide->contents->count(); ++i)
        entries.push_back(guide->contents->item(i)->text().toStdString());
    // The h1 gets no entry, the h3 is indented by four blanks, and the entity and the bold tags
    // are resolved as in plain text.
    EXPECT_THAT(entries, ElementsAre("Primo & unico", "    Sotto sezione", "Secondo"));
    // Opened again, the one window is reused.
    EXPECT_EQ(open_from_sidebar(), guide);
}

TEST_F(GuideWindowTest, AContentsEntryShowsItsSectionAndBackReturns) {
    GuideWindow* guide = open_from_sidebar();
    ASSERT_NE(guide, nullptr);
    // The signal is emitted directly, without a mouse position; item 2 is "Secondo", whose anchor
    // is "secondo".
    emit guide->contents->itemClicked(guide->contents->item(2));
    EXPECT_EQ(guide->browser->source().fragment(), QStringLiteral("secondo"));
    EXPECT_TRUE(guide->back_button->isEnabled());
    guide->back_button->click();
    // An empty fragment means the page as it was first opened, before the jump to the section.
    EXPECT_EQ(guide->browser->source().fragment(), QString());
    EXPECT_TRUE(guide->forward_button->isEnabled());
}

TEST_F(GuideWindowTest, FindSelectsTheWordOrSaysItIsNotThere) {
    GuideWindow* guide = open_from_sidebar();
    ASSERT_NE(guide, nullptr);
    guide->activateWindow();
    // Keyboard shortcuts reach only the active window, and activation arrives asynchronously, so
    // the test waits for it before pressing Ctrl+F.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == guide; }));
    QTest::keyClick(guide, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(guide->find_bar->isVisible());
    QTest::keyClicks(guide->find_entry, "cercata");
    // No Enter was pressed: the search runs while the word is being typed.
    EXPECT_EQ(guide->browser->textCursor().selectedText(), QStringLiteral("cercata"));
    EXPECT_EQ(guide->find_status->text(), QString());
    // Found again from the top once past the last match.
    guide->find(false);
    // The word occurs once in the small guide, so selecting it a second time is possible only by
    // wrapping round.
    EXPECT_EQ(guide->browser->textCursor().selectedText(), QStringLiteral("cercata"));
    // Without clearing, the new keys would be appended and the search would be for
    // "cercataassente".
    guide->find_entry->clear();
    QTest::keyClicks(guide->find_entry, "assente");
    EXPECT_EQ(guide->find_status->text(), QStringLiteral("Nessuna corrispondenza"));
}

TEST_F(GuideWindowTest, AMissingGuideIsAMessageNotAWindow) {
    suite_.set_guide_dir(std::nullopt);
    EXPECT_EQ(open_from_sidebar(), nullptr);
    EXPECT_THAT(scripted_.shown(), ElementsAre(WasShown(DialogKind::Warning, "Guida non trovata",
                                                        guide_missing_text())));
}

// Every tool window's "?" opens the guide at the tool's own section, as the sidebar names it.
TEST_F(GuideWindowTest, EachToolsQuestionMarkOpensItsSection) {
    // Set before the loop, so that a tool which needs a working file finds one instead of asking
    // for it.
    state_.LOADED_FILE_PATHS = {std::string(RWD_EXAMPLES) + "/dispensazioni_demo.xlsx"};
    for (const LauncherEntry& tool : launcher_entries()) {
        QWidget* window =
            open_app(&suite_, state_, tool.factory, tool.window_title, tool.use_universal_file);
        ASSERT_NE(window, nullptr) << tool.window_title;
        const auto buttons = window->findChildren<QPushButton*>(QStringLiteral("guide_button"));
        ASSERT_EQ(buttons.size(), 1) << tool.window_title;
        // The button carries its anchor as a property, which must match the launcher entry the
        // sidebar uses.
        EXPECT_EQ(buttons[0]->property("rwdGuideAnchor").toString().toStdString(),
                  tool.guide_anchor);
        buttons[0]->click();
        ASSERT_NE(suite_.guide_window(), nullptr);
        // This checks the anchor asked for; the small guide does not list the tools' sections, so
        // their existence is checked by the ShippedGuide test.
        EXPECT_EQ(suite_.guide_window()->browser->source().fragment().toStdString(),
                  tool.guide_anchor)
            << tool.window_title;
        window->close();
    }
}

// The guide shipped with the suite has a section for every tool of the sidebar.
TEST(ShippedGuide, HasASectionForEverySidebarTool) {
    const auto dir = find_guide_dir(running_executable(), built_guide_places());
    ASSERT_TRUE(dir.has_value());
    SuiteState state;
    MainWindow suite(state, launcher_entries());
    suite.set_guide_dir(dir);
    for (const LauncherEntry& tool : launcher_entries()) {
        suite.open_guide(&suite, tool.guide_anchor);
        ASSERT_NE(suite.guide_window(), nullptr);
        bool listed = false;
        for (int i = 0; i < suite.guide_window()->contents->count(); ++i) {
            // Each contents item keeps its anchor under UserRole, apart from the visible title;
            // one match among the items is enough.
            listed =
                listed || suite.guide_window()->contents->item(i)->data(Qt::UserRole).toString() ==
                              QString::fromStdString(tool.guide_anchor);
        }
        EXPECT_TRUE(listed) << tool.button_text;
    }
}

}  // namespace
}  // namespace rwd
