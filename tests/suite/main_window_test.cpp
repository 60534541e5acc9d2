#include "suite/main_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <utility>

#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "common/ui/demo_halves.h"
#include "common/ui/dialogs_fixture.h"
#include "common/ui/whole_on_screen.h"
#include "suite/launcher.h"
#include "suite/suite_state.h"

namespace rwd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The role is a dynamic property on the widget; one that was never set reads as an empty string.
std::string role_of(const QWidget* widget) {
    return widget->property("rwdRole").toString().toStdString();
}

std::string text_of(const QLabel* label) {
    return label->text().toStdString();
}

// A tool that takes the working file.
class LoadingTool : public QObject, public FileLoadingTool {
  public:
    // The window creates the tool, so the test has no other handle on it than this static list.
    // The tool is a child of its window and dies with it, so the pointers are good only while that
    // window lives.
    explicit LoadingTool(QWidget* window) : QObject(window) { instances.push_back(this); }
    void load_file_from_path(const std::vector<std::string>& paths) override {
        // One entry per call, so one call with two files can be told from two calls with one file
        // each.
        loaded.push_back(paths);
    }
    std::vector<std::vector<std::string>> loaded;
    static inline std::vector<LoadingTool*> instances;
};

// A tool that never takes a file.
class PlainTool : public QObject {
  public:
    // Counting constructions is enough here, as the tool has nothing to be called on.
    explicit PlainTool(QWidget* window) : QObject(window) { ++count; }
    static inline int count = 0;
};

// A tool that is started with the working file or with nothing.
class StartTool : public QObject, public StartingTool {
  public:
    explicit StartTool(QWidget* window) : QObject(window) {}
    void start(const std::vector<std::string>& file_paths) override {
        // An empty list is recorded too, which tells "started with nothing" from "never started".
        // The record is static and outlives the tool.
        started.push_back(file_paths);
    }
    static inline std::vector<std::vector<std::string>> started;
};

// A tool that reads the cycle length through its context.
class CycleTool : public QObject {
  public:
    // Keeps the context it was given, so that a test can ask it again long after the tool was
    // opened.
    CycleTool(QWidget* window, ToolContext context) : QObject(window), context(std::move(context)) {
        instances.push_back(this);
    }
    ToolContext context;
    static inline std::vector<CycleTool*> instances;
};

// A tool whose construction fails half-way.
class BrokenTool : public QObject {
  public:
    explicit BrokenTool(QWidget* window) : QObject(window) {
        // The label belongs to the window, not to the tool, so it survives when the constructor
        // throws on the next line.
        new QLabel(QStringLiteral("metà"), window);
        throw std::runtime_error("widget mancante");
    }
};

class MainWindowTest : public DialogsTest {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("rwd_window_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        // The tools' records are static and would carry over from an earlier test in the same
        // process.
        LoadingTool::instances.clear();
        StartTool::started.clear();
        CycleTool::instances.clear();
        PlainTool::count = 0;
    }
    void TearDown() override {
        DialogsTest::TearDown();
        std::filesystem::remove_all(dir_);
    }

    // Writes a workbook with a single row, hospital "Roma" and dos 1 January 2024, and returns its
    // path. The expected labels and preview of the tests below come from these two cells.
    std::string workbook(const std::string& name) {
        Table t;
        Column hospital = t.new_column();
        Column dos = t.new_column();
        hospital.push(Cell("Roma"));
        dos.push(Cell(*DateTime::from_parts(2024, 1, 1)));
        t.add_column(Cell("hospital"), std::move(hospital));
        t.add_column(Cell("dos"), std::move(dos));
        const std::string path = (dir_ / name).string();
        write_workbook(path, t);
        return path;
    }

    // The answer must be queued before the click, because the dialog is answered while the click
    // is being handled. An empty optional stands for a cancelled dialog.
    void choose(std::optional<std::string> path) {
        scripted_.answer_file(std::move(path));
        button(QStringLiteral("📂 Scegli File"))->click();
    }

    // "Piano" is flagged to take the working file although PlainTool implements neither file
    // interface, so opening it shows that the flag alone hands over nothing. "Rotto" and "Ciclo"
    // have the flag off.
    std::vector<LauncherEntry> test_tools() {
        return {{"Dati & Preparazione", "Piano", "Piano", true, tool_factory<PlainTool>(), "piano"},
                {"Analisi RWD", "Carica", "Carica", true, tool_factory<LoadingTool>(), "carica"},
                {"Analisi RWD", "Avvia", "Avvia", true, tool_factory<StartTool>(), "avvia"},
                {"Analisi RWD", "Rotto", "Rotto", false, tool_factory<BrokenTool>(), "rotto"},
                {"Analisi RWD", "Ciclo", "Ciclo", false, tool_factory<CycleTool>(), "ciclo"}};
    }

    // Searches all descendants of the fixture's window for the exact text and returns the first
    // match; other main windows built in a test are not searched.
    QPushButton* button(const QString& text) {
        for (QPushButton* b : window_.findChildren<QPushButton*>()) {
            if (b->text() == text)
                return b;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    std::filesystem::path dir_;
    SuiteState state_;
    // Must come after the state it is built on. The tool list is made while the fixture is still
    // under construction, which works because test_tools reads no member.
    MainWindow window_{state_, test_tools()};
};

TEST_F(MainWindowTest, StartsWithTheTextsAndRolesOfAnEmptyDashboard) {
    EXPECT_EQ(window_.windowTitle().toStdString(), "RWD 2025  Orvella Suite 2025");
    // 1100 × 750 with a frame of unknown height yet: as much of it as the laptop screen holds.
    EXPECT_EQ(window_.width(), 1100);
    // Only an upper bound, since a small screen may force a lower window.
    EXPECT_LE(window_.height(), 750);
    window_.show();
    expect_whole_on_screen(window_);
    const struct {
        QLabel* label;
        const char* text;
        const char* role;
    } cases[] = {
        {window_.lbl_loaded_file, "Nessun file selezionato", "danger"},
        {window_.lbl_gciclo_status, "OK (28 gg)", "success"},
        {window_.lbl_date_min, "Min dminT: N/D", "info"},
        {window_.lbl_date_max, "Max dmaxT: N/D", "info"},
        {window_.lbl_date_proj, "Max + GCiclo: N/D", "success"},
        {window_.lbl_date_diff, "Diff: N/D", "warning"},
        {window_.lbl_dashboard_file, "Nessun file caricato", "none"},
        {window_.lbl_unique_hospitals, "Hospital: N/D", "none"},
        {window_.lbl_unique_drugs, "Drug ID: N/D", "none"},
        {window_.lbl_unique_pdds, "PDD: N/D", "none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_of(c.label), c.text);
        EXPECT_EQ(role_of(c.label), c.role) << c.text;
    }
    EXPECT_EQ(window_.entry_gciclo->text(), QStringLiteral("28"));
    EXPECT_TRUE(window_.txt_dashboard_preview->isReadOnly());
    EXPECT_TRUE(window_.txt_dashboard_preview->toPlainText().isEmpty());
    // The entry's text and the shared state must agree from the start, before any key is pressed.
    EXPECT_EQ(state_.GLOBAL_GCICLO, 28);
    EXPECT_EQ(button(QStringLiteral("Piano"))->text(), QStringLiteral("Piano"));
}

TEST_F(MainWindowTest, ChoosingReadingAndCancelling) {
    const std::string path = workbook("lavoro.xlsx");
    choose(path);
    EXPECT_THAT(scripted_.shown(),
                ElementsAre(WasShown(DialogKind::OpenFile, "Seleziona File Universale")));
    EXPECT_EQ(scripted_.shown()[0].filters,
              "Excel o CSV (*.xlsx *.xls *.csv *.txt);;Excel files (*.xlsx *.xls);;File CSV o TXT "
              "(*.csv *.txt)");
    EXPECT_EQ(text_of(window_.lbl_loaded_file), "📁 lavoro.xlsx");
    EXPECT_EQ(role_of(window_.lbl_loaded_file), "success");
    EXPECT_EQ(text_of(window_.lbl_dashboard_file), "File Attivo: lavoro.xlsx");
    EXPECT_EQ(text_of(window_.lbl_unique_hospitals), "Hospital: Roma");
    EXPECT_EQ(role_of(window_.lbl_unique_hospitals), "info");
    EXPECT_EQ(text_of(window_.lbl_date_min), "Min dminT: 01/01/2024");
    // Only the hospital column appears, not dos. The value is right-aligned under its heading:
    // "hospital" has 8 characters and "Roma" 4, hence 4 blanks in front.
    EXPECT_EQ(window_.txt_dashboard_preview->toPlainText(), QStringLiteral("hospital\n    Roma"));

    const std::string broken = (dir_ / "rotto.xlsx").string();
    // A single letter is no workbook, so reading fails after the file has been chosen.
    std::ofstream(broken) << "x";
    choose(broken);
    EXPECT_EQ(text_of(window_.lbl_dashboard_file), "File Attivo: rotto.xlsx");
    EXPECT_TRUE(window_.txt_dashboard_preview->toPlainText().startsWith("Errore nell'anteprima: "));
    // A failed reading replaces the active file and the preview but leaves the figures of the last
    // good file, so "Roma" stays.
    EXPECT_EQ(text_of(window_.lbl_unique_hospitals), "Hospital: Roma");
    EXPECT_THAT(state_.LOADED_FILE_PATHS, ElementsAre(broken));

    // Cancelling is not a no-op: it drops the chosen file, empties the preview and resets the
    // counts.
    choose(std::nullopt);
    EXPECT_EQ(text_of(window_.lbl_loaded_file), "Nessun file selezionato");
    EXPECT_EQ(role_of(window_.lbl_dashboard_file), "danger");
    EXPECT_EQ(text_of(window_.lbl_unique_drugs), "Drug ID: N/D");
    // After a cancel the role is "secondary", not the "none" of a window that never had a file.
    EXPECT_EQ(role_of(window_.lbl_unique_drugs), "secondary");
    EXPECT_TRUE(window_.txt_dashboard_preview->toPlainText().isEmpty());
    // The dates are not reset by a cancel; they still show the earlier workbook's.
    EXPECT_EQ(text_of(window_.lbl_date_min), "Min dminT: 01/01/2024");
    EXPECT_THAT(state_.LOADED_FILE_PATHS, IsEmpty());
}

// Two halves of the demo, a workbook and a CSV picked together in one dialog, show what the
// whole demo shows; only the file labels differ, naming the set; a tool opened then takes
// the set.
TEST_F(MainWindowTest, ASetOfFilesShowsWhatOneFileHoldingAllRowsShows) {
    const test::DemoHalves demo = test::write_demo_halves(dir_);
    // Fixes the size of the whole demo, on which the "4.065 righe" of the labels below depends;
    // the dot separates the thousands.
    ASSERT_EQ(read_workbook(demo.whole).row_count(), 4065u);
    // The comparison window gets its own state, otherwise the second loading would overwrite the
    // first.
    SuiteState whole_state;
    MainWindow whole(whole_state, test_tools());
    scripted_.answer_files({demo.whole});
    whole.load_universal_file();
    scripted_.answer_files({demo.second, demo.first});  // clicked in reverse order
    window_.load_universal_file();

    // Both windows use the same scripted dialogs: entry 0 belongs to the window with the whole
    // demo, entry 1 to the fixture's.
    ASSERT_EQ(scripted_.shown().size(), 2u);
    EXPECT_TRUE(scripted_.shown()[1].several);
    // The answer listed the second half first, yet the state holds the first half first: the order
    // of clicking does not decide.
    EXPECT_THAT(state_.LOADED_FILE_PATHS, ElementsAre(demo.first, demo.second));
    EXPECT_EQ(text_of(window_.lbl_loaded_file), "📁 2 file · 4.065 righe");
    EXPECT_EQ(text_of(window_.lbl_dashboard_file), "File Attivo: 2 file · 4.065 righe");
    EXPECT_EQ(text_of(whole.lbl_loaded_file), "📁 dispensazioni_demo.xlsx");
    EXPECT_EQ(role_of(window_.lbl_loaded_file), "success");
    const std::pair<QLabel*, QLabel*> same[] = {
        {window_.lbl_date_min, whole.lbl_date_min},
        {window_.lbl_date_max, whole.lbl_date_max},
        {window_.lbl_date_proj, whole.lbl_date_proj},
        {window_.lbl_date_diff, whole.lbl_date_diff},
        {window_.lbl_unique_hospitals, whole.lbl_unique_hospitals},
        {window_.lbl_unique_drugs, whole.lbl_unique_drugs},
        {window_.lbl_unique_pdds, whole.lbl_unique_pdds},
    };
    for (const auto& [set_label, whole_label] : same) {
        EXPECT_EQ(text_of(set_label), text_of(whole_label));
        EXPECT_EQ(role_of(set_label), role_of(whole_label)) << text_of(whole_label);
    }
    // Guards the comparisons above, which would also hold if both windows had read nothing and
    // showed "N/D".
    EXPECT_NE(text_of(whole.lbl_date_min), "Min dminT: N/D");
    EXPECT_EQ(window_.txt_dashboard_preview->toPlainText(),
              whole.txt_dashboard_preview->toPlainText());
    EXPECT_EQ(state_.DF_GLOBAL->row_count(), whole_state.DF_GLOBAL->row_count());
    // The set's CSV file says how it was read.
    EXPECT_THAT(text_of(window_.lbl_file_format), ::testing::StartsWith("CSV: "));

    button(QStringLiteral("Carica"))->click();
    ASSERT_EQ(LoadingTool::instances.size(), 1u);
    // One call with both paths, not one call for each file.
    EXPECT_THAT(LoadingTool::instances[0]->loaded,
                ElementsAre(ElementsAre(demo.first, demo.second)));
}

TEST_F(MainWindowTest, CtrlOChoosesTheWorkingFileAndEscClosesAToolWindow) {
    window_.show();
    // A shortcut is delivered only to an active window, so the test waits for activation before
    // pressing Ctrl+O.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    const std::string path = workbook("lavoro.xlsx");
    scripted_.answer_file(path);
    QTest::keyClick(&window_, Qt::Key_O, Qt::ControlModifier);
    EXPECT_THAT(scripted_.shown(),
                ElementsAre(WasShown(DialogKind::OpenFile, "Seleziona File Universale")));
    EXPECT_THAT(state_.LOADED_FILE_PATHS, ElementsAre(path));

    const LauncherEntry pseudo = launcher_entries()[1];
    // A QPointer turns null when its widget is deleted, which lets the test tell a closed window
    // from a deleted one.
    QPointer<QWidget> tool =
        open_app(&window_, state_, pseudo.factory, pseudo.window_title, pseudo.use_universal_file);
    ASSERT_TRUE(tool);
    tool->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == tool; }));
    QTest::keyClick(tool, Qt::Key_Escape);
    // Closing only schedules the deletion; it has to be carried out here, as no event loop runs
    // between the key and the checks.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tool && tool->isVisible()) << "closed";
    EXPECT_FALSE(tool) << "closed and deleted";
    EXPECT_TRUE(window_.isVisible()) << "Esc on the main window closes nothing";
}

TEST_F(MainWindowTest, EveryKeyReleaseInTheCycleEntryIsChecked) {
    // The entry starts with "28", and typed keys would be added to it.
    window_.entry_gciclo->clear();
    QTest::keyClicks(window_.entry_gciclo, "3");
    EXPECT_EQ(text_of(window_.lbl_gciclo_status), "OK (3 gg)");
    // Two keys, so two checks: "3." and then "3.5". Neither replaces the stored length, which
    // stays 3.
    QTest::keyClicks(window_.entry_gciclo, ".5");
    EXPECT_EQ(text_of(window_.lbl_gciclo_status), "Err");
    EXPECT_EQ(role_of(window_.lbl_gciclo_status), "danger");
    EXPECT_EQ(state_.GLOBAL_GCICLO, 3);
    window_.entry_gciclo->setText(QStringLiteral("007"));  // pasted: no key yet
    EXPECT_EQ(text_of(window_.lbl_gciclo_status), "Err");
    // The arrow key changes no text, but its release triggers the check: "007" is then read as 7.
    QTest::keyClick(window_.entry_gciclo, Qt::Key_Right);
    EXPECT_EQ(text_of(window_.lbl_gciclo_status), "OK (7 gg)");
    EXPECT_EQ(role_of(window_.lbl_gciclo_status), "success");
    EXPECT_EQ(state_.GLOBAL_GCICLO, 7);
}

TEST_F(MainWindowTest, OpenAppHandsTheWorkingFileOnlyWhereItIsTaken) {
    button(QStringLiteral("Carica"))->click();
    button(QStringLiteral("Avvia"))->click();
    ASSERT_EQ(LoadingTool::instances.size(), 1u);
    // Without a working file the loading tool is opened but not called, while the starting tool is
    // called once with an empty list.
    EXPECT_THAT(LoadingTool::instances[0]->loaded, IsEmpty());
    EXPECT_THAT(StartTool::started, ElementsAre(IsEmpty()));

    // The path need not exist, because the recording tools never open it.
    state_.LOADED_FILE_PATHS = {"/dati/lavoro.xlsx"};
    button(QStringLiteral("Carica"))->click();
    button(QStringLiteral("Carica"))->click();
    button(QStringLiteral("Avvia"))->click();
    button(QStringLiteral("Piano"))->click();
    // A set of files goes to the tool whole, in the order chosen.
    state_.LOADED_FILE_PATHS = {"/dati/marzo.csv", "/dati/gennaio.xlsx"};
    button(QStringLiteral("Carica"))->click();
    button(QStringLiteral("Avvia"))->click();
    // One opening without a file, two with the single file and one with the set: each click makes
    // a new tool, even when one with that title is already open.
    ASSERT_EQ(LoadingTool::instances.size(), 4u);
    EXPECT_THAT(LoadingTool::instances[1]->loaded, ElementsAre(ElementsAre("/dati/lavoro.xlsx")));
    EXPECT_THAT(LoadingTool::instances[2]->loaded, ElementsAre(ElementsAre("/dati/lavoro.xlsx")));
    EXPECT_THAT(LoadingTool::instances[3]->loaded,
                ElementsAre(ElementsAre("/dati/marzo.csv", "/dati/gennaio.xlsx")));
    EXPECT_THAT(StartTool::started,
                ElementsAre(IsEmpty(), ElementsAre("/dati/lavoro.xlsx"),
                            ElementsAre("/dati/marzo.csv", "/dati/gennaio.xlsx")));
    // The tool without a file interface still opens, and only once for its one click.
    EXPECT_EQ(PlainTool::count, 1);

    // Tool windows are direct children of the main window and windows in their own right; isWindow
    // leaves out the ordinary widgets laid out inside it.
    const auto windows = window_.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    const auto titled = std::count_if(windows.begin(), windows.end(), [](QWidget* w) {
        return w->isWindow() && w->windowTitle() == QStringLiteral("Carica");
    });
    EXPECT_EQ(titled, 4);
}

// The real tools, opened from the sidebar without a working file: each opens over the
// main window, whole on the screen, its buttons in view.
TEST_F(MainWindowTest, EveryToolOpensWholeOnTheScreenOverTheMainWindow) {
    MainWindow suite(state_, launcher_entries());
    suite.show();
    expect_whole_on_screen(suite);
    for (const LauncherEntry& tool : launcher_entries()) {
        if (tool.window_title == "Cohort Analysis")
            continue;  // without a file it asks for one and closes: nothing to place
        QWidget* tool_window =
            open_app(&suite, state_, tool.factory, tool.window_title, tool.use_universal_file);
        ASSERT_NE(tool_window, nullptr);
        expect_whole_on_screen(*tool_window);
        // The tool need not cover the main window or be centred exactly; its frame only has to
        // contain the main window's centre.
        EXPECT_TRUE(tool_window->frameGeometry().contains(suite.frameGeometry().center()))
            << tool.window_title;
        tool_window->close();
    }
}

TEST_F(MainWindowTest, AToolReadsTheCycleLengthOfTheMomentItAsks) {
    window_.entry_gciclo->clear();
    QTest::keyClicks(window_.entry_gciclo, "30");
    button(QStringLiteral("Ciclo"))->click();
    ASSERT_EQ(CycleTool::instances.size(), 1u);
    // A reference to the context the tool stored, which is not renewed between the questions
    // below.
    const ToolContext& context = CycleTool::instances[0]->context;
    EXPECT_EQ(context.cycle_length(), 30);
    // The entry is not cleared, so "5" lands behind "30" and makes 305. The same context now
    // answers 305, so the length is looked up at each call and not fixed when the tool opens.
    QTest::keyClicks(window_.entry_gciclo, "5");
    EXPECT_EQ(context.cycle_length(), 305);
    QTest::keyClicks(window_.entry_gciclo, "x");  // "Err": the last good length stays
    EXPECT_EQ(context.cycle_length(), 305);
}

TEST_F(MainWindowTest, AFailingToolLeavesItsWindowBehindTheErrorBox) {
    state_.LOADED_FILE_PATHS = {"/dati/lavoro.xlsx"};
    button(QStringLiteral("Rotto"))->click();
    // The box joins the tool's title with the text of the exception thrown by its constructor.
    EXPECT_THAT(scripted_.shown(),
                ElementsAre(WasShown(DialogKind::Error, "Errore Apertura",
                                     "Errore durante l'apertura di Rotto:\nwidget mancante")));
    QWidget* tool_window = nullptr;
    for (QWidget* w : window_.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() && w->windowTitle() == QStringLiteral("Rotto"))
            tool_window = w;
    }
    ASSERT_NE(tool_window, nullptr);
    EXPECT_TRUE(tool_window->isVisible());
    // The label was made before the exception, so the half-built content is still in the window.
    EXPECT_NE(tool_window->findChild<QLabel*>(), nullptr);
}

TEST_F(MainWindowTest, StatsDirectFromTheFirstPathThatExists) {
    const std::string missing = (dir_ / "nessuno.exe").string();
    // Two missing paths still give a single warning: it comes after the whole list has been tried,
    // not for each path.
    window_.set_stats_direct_paths({missing, missing});
    button(QStringLiteral("📊 Apri StatsDirect"))->click();

    // A file that exists but cannot run: the error, and the next path is not tried.
    const std::string not_a_program = (dir_ / "StatsDirect.exe").string();
    // The stream creates an ordinary file without execute permission, so it passes a test for
    // existence but cannot be started.
    std::ofstream(not_a_program) << "x";
    // If the search went on after the failure, /bin/true would start and no error box would
    // appear.
    window_.set_stats_direct_paths({not_a_program, "/bin/true"});
    button(QStringLiteral("📊 Apri StatsDirect"))->click();

    // A missing path is skipped, and the program after it starts without a box.
    window_.set_stats_direct_paths({missing, "/bin/true"});
    button(QStringLiteral("📊 Apri StatsDirect"))->click();

    // Three clicks but two boxes: the warning, the error, and nothing for the successful start.
    ASSERT_EQ(scripted_.shown().size(), 2u);
    EXPECT_THAT(scripted_.shown()[0],
                WasShown(DialogKind::Warning, "Non trovato",
                         "StatsDirect non è stato trovato nei percorsi predefiniti."));
    EXPECT_EQ(scripted_.shown()[1].kind, DialogKind::Error);
    EXPECT_EQ(scripted_.shown()[1].title, "Errore");
    // rfind with position 0 tests for a prefix; the reason after it is left open, since it depends
    // on the system.
    EXPECT_EQ(scripted_.shown()[1].text.rfind("Impossibile avviare StatsDirect: ", 0), 0u);
}

// The logo as the window shows it, and what start-up printed.
struct LogoOutcome {
    // A default QSize is invalid, so it stands for "no logo shown".
    QSize size;
    bool pointing_hand = false;
    std::string printed;
};

// Builds a window with no tools and the given logo image, and collects what the logo label shows
// and what was printed. The capture has to start before the constructor, because that is where the
// message is printed.
LogoOutcome start_with_logo(const std::string& image_path) {
    SuiteState state;
    ::testing::internal::CaptureStdout();
    MainWindow window(state, {}, {image_path, "https://example.invalid/"});
    LogoOutcome outcome;
    outcome.printed = ::testing::internal::GetCapturedStdout();
    // The label is found by its object name; if there is none, the outcome keeps its defaults.
    if (const auto* logo = window.findChild<QLabel*>(QStringLiteral("logo"))) {
        outcome.size = logo->pixmap().size();
        outcome.pointing_hand = logo->cursor().shape() == Qt::PointingHandCursor;
    }
    return outcome;
}

TEST_F(MainWindowTest, LogoScaledToTheSidebarOrReportedOnStandardOutput) {
    // The width is brought to 200 and the height follows: 400 × 300 is halved to 200 × 150, and
    // 300 × 200 gives 133.3, cut to 133.
    for (const auto& [w, h, shown] :
         {std::tuple{400, 300, QSize(200, 150)}, std::tuple{300, 200, QSize(200, 133)}}) {
        // Both rounds write to the same path, so the second image replaces the first.
        const std::string path = (dir_ / "logo.png").string();
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(QString::fromStdString(path)));
        const LogoOutcome outcome = start_with_logo(path);
        EXPECT_EQ(outcome.size, shown) << w << "x" << h;
        EXPECT_TRUE(outcome.pointing_hand);
        EXPECT_EQ(outcome.printed, "");
    }

    const LogoOutcome missing = start_with_logo((dir_ / "nessuno.png").string());
    EXPECT_FALSE(missing.size.isValid());
    // A missing image is passed over in silence, unlike one that exists but cannot be read.
    EXPECT_EQ(missing.printed, "");

    const std::string broken = (dir_ / "rotto.png").string();
    // The name ends in .png but the content is plain text, so the file is found and decoding it
    // fails.
    std::ofstream(broken) << "non un'immagine";
    const LogoOutcome unreadable = start_with_logo(broken);
    EXPECT_FALSE(unreadable.size.isValid());
    EXPECT_THAT(unreadable.printed, ::testing::StartsWith("Errore caricamento logo: "));
}

}  // namespace
}  // namespace rwd
