/*
 * Starts the cohort tool in a real window, with scripted dialogs in place of the user, and
 * inspects the widgets it builds. The input goes through a workbook on disk, and the labels, pies,
 * yearly table and bar chart are checked against figures worked out from it or computed directly.
 * Cancelled and failed starts must close the window, which the tests see by window_ turning null
 * once the deferred deletion has run. SetUp may be called again within a test to get a fresh
 * window after the previous one is gone.
 */
#include "cohort/cohort_app.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <filesystem>

#include "cohort/cohort_analysis.h"
#include "cohort/cohort_workbook.h"
#include "cohort/pie_chart_view.h"
#include "common/data/table_text.h"
#include "common/data/workbook_writer.h"
#include "common/ui/chart_area.h"
#include "common/ui/demo_halves.h"
#include "common/ui/dialogs_fixture.h"
#include "common/ui/tool_context_fixture.h"
#include "common/ui/whole_on_screen.h"
#include "suite/launcher.h"
#include "table_literal.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Only for dates that exist in the calendar, as the result is dereferenced without a check.
Cell day(int year, int month, int d) {
    return Cell(*DateTime::from_parts(year, month, d));
}

std::string s(const QString& text) {
    return text.toStdString();
}

// The role is a dynamic property; a widget without it gives an empty text, which is what plain
// value lines are expected to have.
std::string role_of(const QWidget* widget) {
    return s(widget->property("rwdRole").toString());
}

bool inverse(const QWidget* widget) {
    return widget->property("rwdInverse").toBool();
}

// A line of "Statistiche Chiave" as the user sees it.
struct Line {
    std::string text;
    std::string role;
    bool inverse;
    int points;
    bool bold;
    // Lets whole lists of lines be compared, so a wrong colour role or font fails just as a wrong
    // text does.
    friend bool operator==(const Line&, const Line&) = default;
    // GoogleTest finds this by argument-dependent lookup and uses it in failure messages instead
    // of dumping bytes.
    friend void PrintTo(const Line& l, std::ostream* os) {
        *os << '"' << l.text << "\" " << l.role << (l.inverse ? " inverse " : " ") << l.points
            << (l.bold ? " bold" : "");
    }
};

class CohortAppTest : public DialogsTest {
  protected:
    void SetUp() override {
        // Process id and test name keep tests that run in parallel out of each other's files.
        dir_ = fs::temp_directory_path() /
               ("rwd_cohort_app_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        window_ = new QWidget(nullptr, Qt::Window);
        // Closing the window now destroys it, which clears window_; that is how the tests
        // recognise a closed window.
        window_->setAttribute(Qt::WA_DeleteOnClose);
        // Shown first, so that the constructor hiding it again can be observed.
        window_->show();
        // The context reads cycle_ when asked, so a test can still change it after SetUp and
        // before start.
        app_ = new CohortApp(window_, context_reading(cycle_));
    }
    void TearDown() override {
        // The window may already be gone, in which case this deletes a null pointer and does
        // nothing.
        delete window_.data();
        DialogsTest::TearDown();
        fs::remove_all(dir_);
    }

    std::string workbook(const Table& table) {
        // The name is fixed, so a test that needs two workbooks at once must write the other one
        // itself.
        const std::string path = (dir_ / "coorte.xlsx").string();
        write_workbook(path, table);
        return path;
    }

    // The full cohort: two codes of each sex, two years, every column.
    Table cohort() {
        // With a cycle of 30 the ratios are 696 / (10 * (315 + 30)) = 0.2017 for a, whose
        // dispensings span 315 days, and 140 / (5 * 30) = 0.9333 for b and for c. Their mean is
        // the 68.95 % expected below. The mixed case of the headers makes the tool lower them
        // itself.
        return table_of({"Code", "SEX", "pdd", "dos", "ddn", "mg_del"},
                        {{"a", "F", 10, day(2023, 3, 1), day(1983, 3, 1), 348},
                         {"a", "F", 20, day(2023, 3, 31), day(1983, 3, 1), 348},
                         {"b", "F", 5, day(2024, 5, 1), day(1970, 1, 1), 140},
                         {"c", "M", 5, day(2024, 6, 1), day(1990, 1, 1), 140},
                         {"a", "F", 10, day(2024, 1, 10), day(1983, 3, 1), 0}});
    }

    // Lets the deferred deletion of a closed window happen.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Frames are found by their exact title. A missing one is recorded as a failure and gives
    // null.
    QGroupBox* frame(const char* title) {
        for (QGroupBox* box : window_->findChildren<QGroupBox*>()) {
            if (box->title() == QString::fromUtf8(title))
                return box;
        }
        ADD_FAILURE() << "no frame " << title;
        return nullptr;
    }

    std::vector<Line> key_figure_lines() {
        std::vector<Line> lines;
        // The labels come in the order in which they were added to their parent, and the expected
        // lists depend on that order.
        for (QLabel* l : frame("Statistiche Chiave")->findChildren<QLabel*>()) {
            lines.push_back(
                {s(l->text()), role_of(l), inverse(l), l->font().pointSize(), l->font().bold()});
        }
        return lines;
    }

    fs::path dir_;
    std::int64_t cycle_ = 28;  // the suite's cycle length
    // Becomes null by itself when the window is destroyed, so it can be tested after a close.
    QPointer<QWidget> window_;
    CohortApp* app_ = nullptr;
};

TEST_F(CohortAppTest, ConstructedHiddenWithoutWidgetsOrCycle) {
    EXPECT_FALSE(window_->isVisible());
    EXPECT_THAT(window_->findChildren<QWidget*>(), IsEmpty());
    EXPECT_EQ(app_->root, window_.data());
    // The cycle length is not taken over at construction; it holds no value until start.
    EXPECT_FALSE(app_->gciclo);
}

TEST_F(CohortAppTest, FullResultsWindow) {
    // Set after the tool was constructed, and still the value it must use: the cycle is read at
    // start.
    cycle_ = 30;
    app_->start({workbook(cohort())});
    cycle_ = 10;  // later changes do not reach the analysis
    EXPECT_THAT(scripted_.shown(), IsEmpty());
    ASSERT_TRUE(window_);
    EXPECT_EQ(app_->gciclo, 30);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(s(window_->windowTitle()), "Risultati dell'Analisi Finale");
    // 800 pixels do not fit the laptop screen: the window is as high as it holds.
    EXPECT_EQ(window_->width(), 1100);
    EXPECT_LT(window_->height(), 800);
    expect_whole_on_screen(*window_);

    auto* tabs = window_->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(role_of(tabs), "info");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(s(tabs->tabText(0)), "Dati Generali e PDD");
    EXPECT_EQ(s(tabs->tabText(1)), "Analisi Annuale");
    EXPECT_EQ(tabs->currentIndex(), 0);

    const Line heading_first{"Dati Generali e Sesso", "info", true, 11, true};
    // Values use the application's font, whose size depends on the platform, so it is asked for
    // instead of written as a number.
    const int plain = QApplication::font().pointSize();
    const auto value = [plain](std::string text) {
        return Line{std::move(text), "", false, plain, false};
    };
    const auto heading = [](std::string text) {
        return Line{std::move(text), "info", true, 11, true};
    };
    // The ages are 40.00 for a, 54.33 for b and 34.41 for c, so the women average 47.16 and all
    // three 42.91. Only a has two distinct PDD values, 10 and 20, hence one code of three with
    // PDDvar=2.
    EXPECT_THAT(key_figure_lines(),
                ElementsAre(heading_first, value("• Code unici (Nr_tratt): 3"),
                            value("• Femmine (Nr_F): 2"), value("• Maschi (Nr_M): 1"),
                            heading("Età Media al Trattamento"),
                            value("• Totale (Avg): 42.91 anni"), value("• Femmine: 47.16 anni"),
                            value("• Maschi: 34.41 anni"), heading("Deviazione (gciclo=30)"),
                            Line{"• DI: 68.95 %", "warning", false, 12, true},
                            heading("Variabilità PDD"), value("- PDDvar=1: 2 codici (66.67%)"),
                            value("- PDDvar=2: 1 codici (33.33%)")));
    EXPECT_EQ(role_of(frame("Statistiche Chiave")), "info");
    EXPECT_EQ(role_of(frame("Grafici di Distribuzione")), "primary");

    const auto views = frame("Grafici di Distribuzione")->findChildren<PieChartView*>();
    ASSERT_EQ(views.size(), 2);
    QApplication::processEvents();  // the pies lay out their texts once they have a size
    const auto slices = [](PieChartView* view) {
        std::vector<std::string> out;
        // In Qt Charts angle 0 is at the top of the pie, so the first wedge starts at twelve
        // o'clock.
        EXPECT_EQ(view->wedges()->pieStartAngle(), 0.0);
        for (QPieSlice* slice : view->wedges()->slices())
            out.push_back(s(slice->label()) + " " + s(slice->brush().color().name()));
        return out;
    };
    // The shares stand on their wedges, the names beside the pie.
    const auto texts = [](PieChartView* view) {
        std::vector<std::string> out;
        // Labels and wedges are parallel lists: entry i of one belongs to entry i of the other.
        for (std::size_t i = 0; i < view->labels().size(); ++i) {
            const PieLabel& label = view->labels()[i];
            const PieWedge& wedge = view->pie().wedges[i];
            out.push_back((label.share ? wedge.text + " on, " : "") +
                          (label.name ? wedge.label + " beside" : "?"));
        }
        return out;
    };
    EXPECT_EQ(s(views[0]->chart()->title()), "Sesso");
    EXPECT_THAT(slices(views[0]), ElementsAre("F #ff9999", "M #66b3ff"));
    EXPECT_THAT(texts(views[0]), ElementsAre("66.7% on, F beside", "33.3% on, M beside"));
    EXPECT_EQ(s(views[1]->chart()->title()), "PDD Variabilità");
    EXPECT_THAT(slices(views[1]), ElementsAre("var=1 #8dd3c7", "var=2 #ffffb3"));
    // Logical dots per inch make this a minimum of 4 by 3 inches on any screen.
    EXPECT_GE(views[0]->width(), 4 * views[0]->logicalDpiX());
    EXPECT_GE(views[0]->height(), 3 * views[0]->logicalDpiY());

    auto* table = frame("Dati Annuali (Tabella)")->findChild<QPlainTextEdit*>();
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->isReadOnly());
    // The analysis is repeated here on a copy with lowered names and the cycle of 30, and the
    // window must show exactly its text.
    Table lowered = cohort();
    lower_case_names(lowered);
    EXPECT_EQ(s(table->toPlainText()), table_text(*calcola_risultati(lowered, 30).df_casi_annuali));
    EXPECT_THAT(s(table->toPlainText()), StartsWith("anno  Totali  Incidenti  Prevalenti\n"));
    EXPECT_EQ(table->font().pointSize(), 9);
    EXPECT_EQ(table->font().families().front(), QStringLiteral("Consolas"));

    auto* area = frame("Istogramma Casistica Annuale")->findChild<ChartArea*>();
    ASSERT_NE(area, nullptr);
    QCustomPlot* plot = area->plot();
    ASSERT_EQ(plot->plottableCount(), 2);
    // The order of the plottables matters: Prevalenti is the lower bar and Incidenti stands on it.
    auto* prevalenti = qobject_cast<QCPBars*>(plot->plottable(0));
    auto* incidenti = qobject_cast<QCPBars*>(plot->plottable(1));
    EXPECT_EQ(s(prevalenti->name()), "Prevalenti");
    EXPECT_EQ(s(incidenti->name()), "Incidenti");
    EXPECT_EQ(prevalenti->brush().color().name(), QStringLiteral("#4caf50"));
    EXPECT_EQ(incidenti->brush().color().name(), QStringLiteral("#81c784"));
    EXPECT_EQ(incidenti->barBelow(), prevalenti);
    EXPECT_DOUBLE_EQ(prevalenti->width(), 0.8);
    // Index 1 is the second year, 2024; index 0 is 2023, where a is the only code.
    EXPECT_DOUBLE_EQ(prevalenti->data()->at(1)->value, 1.0);  // a in 2024
    EXPECT_DOUBLE_EQ(incidenti->data()->at(1)->value, 2.0);   // b and c
    std::vector<std::string> totals;
    for (int i = 0; i < plot->itemCount(); ++i) {
        // A plot can hold items of other kinds, so only the texts are collected. They are the
        // totals of the stacked bars: 1 in 2023 and 1 + 2 = 3 in 2024.
        if (auto* text = qobject_cast<QCPItemText*>(plot->item(i)))
            totals.push_back(s(text->text()));
    }
    EXPECT_THAT(totals, ElementsAre("1", "3"));
    EXPECT_EQ(s(plot->yAxis->label()), "Conteggio Code");
    EXPECT_TRUE(plot->legend->visible());
    EXPECT_EQ(plot->yAxis->grid()->pen().style(), Qt::DashLine);
    EXPECT_FALSE(plot->xAxis->grid()->visible());
}

TEST_F(CohortAppTest, EveryFigureNotAvailable) {
    // A workbook without any known column is not an error: the window stays open, each figure
    // reads N/D and messages replace the pies, the table and the bar chart.
    app_->start({workbook(table_of({"hospital"}, {{"Roma"}}))});
    ASSERT_TRUE(window_);
    std::vector<std::string> texts;
    for (const Line& l : key_figure_lines())
        texts.push_back(l.text);
    EXPECT_THAT(texts, ElementsAre("Dati Generali e Sesso", "• Code unici (Nr_tratt): N/D",
                                   "• Femmine (Nr_F): N/D", "• Maschi (Nr_M): N/D",
                                   "Età Media al Trattamento", "• Totale (Avg): N/D",
                                   "• Femmine: N/D", "• Maschi: N/D", "Deviazione (gciclo=28)",
                                   "• DI: N/D", "Variabilità PDD", "N/D"));
    // QChartView is the general class, so this rules out a pie view as well as any other chart
    // view.
    EXPECT_THAT(frame("Grafici di Distribuzione")->findChildren<QChartView*>(), IsEmpty());
    EXPECT_EQ(frame("Dati Annuali (Tabella)")->findChild<QPlainTextEdit*>(), nullptr);
    auto* missing = frame("Dati Annuali (Tabella)")->findChild<QLabel*>();
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(s(missing->text()), "Non è stato possibile calcolare i casi annuali.");
    EXPECT_EQ(role_of(missing), "danger");
    EXPECT_EQ(frame("Istogramma Casistica Annuale")->findChild<ChartArea*>(), nullptr);
    auto* no_chart = frame("Istogramma Casistica Annuale")->findChild<QLabel*>();
    ASSERT_NE(no_chart, nullptr);
    EXPECT_EQ(s(no_chart->text()), "Dati annuali non disponibili o insufficienti per il grafico.");
    EXPECT_EQ(role_of(no_chart), "secondary");
    EXPECT_TRUE(inverse(no_chart));
}

TEST_F(CohortAppTest, WithoutAPathTheDialogAsksAndACancelClosesSilently) {
    // An empty list and a list with one empty path both mean that no file was given, and both must
    // lead to the dialog.
    for (const std::vector<std::string>& given :
         {std::vector<std::string>(), std::vector<std::string>{""}}) {
        // The first pass uses the window from the fixture; the cancel destroys it, so the second
        // needs a new one.
        if (!window_)
            SetUp();
        // The answer has to be queued before start, which asks for it; no value stands for a
        // cancel.
        scripted_.answer_file(std::nullopt);
        app_->start(given);
        // A closed window is only scheduled for deletion, so window_ turns null here and not
        // inside start.
        settle();
        EXPECT_FALSE(window_);
    }
    // Exactly the two open dialogs and nothing more: a cancel shows no message box.
    ASSERT_EQ(scripted_.shown().size(), 2u);
    EXPECT_THAT(scripted_.shown()[0],
                WasShown(DialogKind::OpenFile, "Seleziona il file Excel da analizzare"));
    EXPECT_EQ(scripted_.shown()[0].filters,
              "Excel o CSV (*.xlsx *.csv *.txt);;File Excel (*.xlsx);;File CSV o TXT (*.csv "
              "*.txt);;Tutti i file (*.*)");
}

// The demo's two halves, picked together or handed over by the dashboard, show the key
// figures of the whole demo.
TEST_F(CohortAppTest, ASetOfFilesShowsWhatOneFileHoldingAllRowsShows) {
    const test::DemoHalves demo = test::write_demo_halves(dir_);
    app_->start({demo.whole});
    ASSERT_TRUE(window_);
    const std::vector<Line> whole = key_figure_lines();
    ASSERT_GT(whole.size(), 3u);
    // The old window must go before SetUp, which overwrites window_ and would leave it alive.
    delete window_.data();

    SetUp();
    app_->start(demo.set());
    ASSERT_TRUE(window_);
    EXPECT_EQ(key_figure_lines(), whole);
    delete window_.data();

    SetUp();
    scripted_.answer_files(demo.set());
    app_->start({});
    ASSERT_TRUE(window_);
    // The dialog must have allowed several files to be picked, or a user could not choose both
    // halves.
    EXPECT_TRUE(scripted_.shown().back().several);
    EXPECT_EQ(key_figure_lines(), whole);
}

TEST_F(CohortAppTest, TheChosenWorkbookIsAnalysed) {
    scripted_.answer_file(workbook(cohort()));
    app_->start({});
    ASSERT_TRUE(window_);
    EXPECT_EQ(key_figure_lines()[1].text, "• Code unici (Nr_tratt): 3");
}

TEST_F(CohortAppTest, AFailedAnalysisShowsItsBoxAndClosesTheWindow) {
    const std::string text_pdd =
        workbook(table_of({"code", "pdd", "dos", "mg_del"}, {{"a", "dieci", day(2024, 3, 1), 1}}));
    // One path fails while loading, the other while computing; both must end in the same box.
    for (const std::string& path : {(dir_ / "manca.xlsx").string(), text_pdd}) {
        if (!window_)
            SetUp();
        ::testing::internal::CaptureStderr();
        app_->start({path});
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Needed before window_ is tested, because the deletion is deferred.
        settle();
        EXPECT_FALSE(window_) << path;
        ASSERT_FALSE(scripted_.shown().empty());
        // The list grows over both passes, so the last entry is the box of this one.
        const auto& box = scripted_.shown().back();
        EXPECT_EQ(box.kind, DialogKind::Error);
        EXPECT_EQ(box.title, "Errore Analisi");
        EXPECT_THAT(box.text, StartsWith("Si è verificato un errore critico durante l'analisi: "));
        // The error stream names the type of the exception after the title, and here both are the
        // program's own types.
        EXPECT_THAT(err, StartsWith("Errore Analisi: rwd::"));
    }
    // The workbook with the text dose comes last in the loop, so the last box quotes its cell.
    EXPECT_THAT(scripted_.shown().back().text, HasSubstr("'dieci'"));
}

// Dialogs whose open dialog itself fails.
class FailingOpenDialogs : public ScriptedDialogs {
  protected:
    // Throws in place of an answer, so start fails before there is a file to analyse. The other
    // dialogs keep their scripted behaviour, which lets the error box be recorded.
    std::vector<std::string> choose_open_paths(QWidget*, const std::string&,
                                               const std::vector<FileFilter>&,
                                               const std::string&) override {
        throw std::runtime_error("finestra non disponibile");
    }
};

TEST_F(CohortAppTest, AFailureOutsideTheAnalysisIsUnexpected) {
    FailingOpenDialogs failing;
    // Puts these dialogs in place of the fixture's until the test ends. Declared after failing, it
    // is destroyed first and does not outlive the object it refers to.
    ScopedDialogs scope(failing);
    ::testing::internal::CaptureStderr();
    app_->start({});
    const std::string err = ::testing::internal::GetCapturedStderr();
    settle();
    EXPECT_FALSE(window_);
    // The title is "Errore Critico" and not "Errore Analisi", which is kept for failures of the
    // analysis. The box is recorded by failing, not by scripted_.
    EXPECT_THAT(failing.shown(),
                ElementsAre(WasShown(DialogKind::Error, "Errore Critico",
                                     "Errore imprevisto: finestra non disponibile")));
    EXPECT_THAT(err, HasSubstr("finestra non disponibile"));
}

TEST(CohortLauncher, ThePopulationButtonOpensTheCohortTool) {
    // The entry is found by its button text, so the order of the launcher's entries does not
    // matter.
    for (const LauncherEntry& entry : launcher_entries()) {
        if (entry.button_text == "👥 Popolazione") {
            EXPECT_EQ(entry.window_title, "Cohort Analysis");
            EXPECT_TRUE(entry.use_universal_file);
            ASSERT_TRUE(entry.factory);
            QWidget window;
            const std::int64_t cycle = 28;
            QObject* tool = entry.factory(&window, context_reading(cycle));
            // The factory returns a plain QObject, so the cast is what shows that this button
            // builds the cohort tool.
            EXPECT_NE(dynamic_cast<CohortApp*>(tool), nullptr);
            // Leaves before the failure below, which is reached only if no entry has that text.
            return;
        }
    }
    ADD_FAILURE() << "no button";
}

}  // namespace
}  // namespace rwd
