/*
 * Drives the TTD part of the app from its prompts to its windows, without a user. The fixture
 * writes a small table to a workbook in a temporary folder, loads it into a CurvaApp, queues the
 * dialog answers in a script and then starts a run. Answers have to be queued before the call that
 * opens the dialogs, in the order in which these appear. The tests then read back the dialogs
 * shown, the results windows found under the root widget, and the entries and lines added to the
 * app's plot.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "common/data/closing_date.h"
#include "common/data/same_file.h"
#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "common/ui/chart_area.h"
#include "common/ui/date_dialog.h"
#include "common/ui/date_dialog_answer.h"
#include "common/ui/demo_halves.h"
#include "common/ui/dialogs_fixture.h"
#include "common/ui/tool_context_fixture.h"
#include "common/ui/whole_on_screen.h"
#include "curve/curva_app.h"
#include "curve/enrollment_plot.h"
#include "curve/km_window.h"
#include "curve/span_table.h"
#include "curve/ttd.h"
#include "curve/ttd_results.h"
#include "table_literal.h"
#include "xlsx_package.h"
#include "xlsx_styles.h"

namespace rwd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using Rows = std::vector<std::vector<std::string>>;

// Expects a real calendar date, because the result of from_parts is dereferenced without a check.
Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

// As describe, with reals to 15 significant digits: what survives a workbook, whose
// writer keeps 16.
Rows describe_as_written(const Table& table) {
    // Both sides of a comparison have to pass through here: a real such as 0.30000000000000004
    // becomes "r:0.3" on each, so a difference in the last digits does not fail the test.
    Rows out = describe(table);
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        for (std::size_t c = 0; c < table.column_count(); ++c) {
            const Cell cell = table.cell(r, c);
            // Row 0 of the described table holds the column names, so data row r sits at r + 1.
            if (cell.kind() == Kind::Real)
                out[r + 1][c] = fmt::format("r:{:.15g}", cell.real());
        }
    }
    return out;
}

class TtdWindowTest : public DialogsTest {
  protected:
    void SetUp() override {
        root_ = std::make_unique<QWidget>();
        root_->resize(1300, 900);
        // The context reads cycle_ when asked rather than keeping the value of this moment, so a
        // test may change the member after the app is built and see the new length in the prompt.
        app_ = new CurvaApp(root_.get(), context_reading(cycle_));
        root_->show();
    }

    void load(const Table& table) {
        // The fixed name matters: tests open coorte.xlsx again by name to recompute a result or to
        // try to save over it.
        const std::string path = dir_.file("coorte.xlsx").string();
        write_workbook(path, table);
        app_->load_file_from_path(path);
    }

    void load_cohort() {
        // A starts on 1 January 2024 and B on 1 June 2025, so a closing date between the two
        // leaves one patient observed. A's two dates are 60 days apart and B's 183.
        load(table_of({"code", "dos"}, {
                                           {"A", day(2024, 1, 1)},
                                           {"A", day(2024, 3, 1)},
                                           {"B", day(2025, 6, 1)},
                                           {"B", day(2025, 12, 1)},
                                       }));
    }

    // A complete run: gap, date fields, cycle.
    void run(const std::string& gap, QString d, QString m, QString y, const std::string& cycle) {
        // The script is filled before the run starts, in the order gap, closing date, cycle. The
        // date is passed as typed text, so tests can also hand in impossible dates.
        scripted_.answer_prompt(gap);
        scripted_.fill_modal(type_date(d, m, y));
        scripted_.answer_prompt(cycle);
        app_->prepara_per_TTD();
    }

    std::vector<TtdResultsWindow*> results() const {
        // The search takes direct children of the root alone. Tests index the list in run order:
        // the set test takes index 1 for its later run.
        std::vector<TtdResultsWindow*> out;
        for (auto* w :
             root_->findChildren<TtdResultsWindow*>(QString(), Qt::FindDirectChildrenOnly))
            out.push_back(w);
        return out;
    }

    int xkm_entries() const {
        // Counts the plottables carrying the xkm name, adding 1 for each match; the other curves
        // of the figure do not disturb the count.
        int count = 0;
        for (int i = 0; i < app_->fig->plottableCount(); ++i)
            count += app_->fig->plottable(i)->name() == QLatin1String(kXkmName);
        return count;
    }

    int xkm_lines() const {
        // Items of another type give a null pointer in the cast and add 0.
        int count = 0;
        for (int i = 0; i < app_->fig->itemCount(); ++i)
            count += dynamic_cast<QCPItemStraightLine*>(app_->fig->item(i)) != nullptr;
        return count;
    }

    test::TempDir dir_;
    std::int64_t cycle_ = 28;  // the suite's cycle length
    std::unique_ptr<QWidget> root_;
    CurvaApp* app_ = nullptr;
};

// Four runs stop one step later or in another way: at the gap, at the date dialog, at a date
// without a year, and at the cycle prompt. They show 1 + 2 + 2 + 3 = 8 dialogs, and the exact list
// below proves that no message follows a cancel.
TEST_F(TtdWindowTest, EachCancelEndsTheRunSilently) {
    load_cohort();
    cycle_ = 30;  // changed after the tool opened: the cycle prompt shows it all the same
    scripted_.answer_prompt(std::nullopt);
    app_->prepara_per_TTD();
    scripted_.answer_prompt("5");
    scripted_.answer_modal(false);
    app_->prepara_per_TTD();
    scripted_.answer_prompt("5");
    scripted_.fill_modal(type_date("1", "1", ""));  // no year: no result
    app_->prepara_per_TTD();
    scripted_.answer_prompt("5");
    scripted_.fill_modal(type_date("1", "1", "2026"));
    scripted_.answer_prompt(std::nullopt);
    app_->prepara_per_TTD();

    const auto& shown = scripted_.shown();
    EXPECT_THAT(shown,
                ElementsAre(WasShown(DialogKind::Integer, "Gap TTD", "Inserisci gapTTD in giorni:"),
                            WasShown(DialogKind::Integer, "Gap TTD", "Inserisci gapTTD in giorni:"),
                            WasShown(DialogKind::Modal, "Chiusura analisi"),
                            WasShown(DialogKind::Integer, "Gap TTD", "Inserisci gapTTD in giorni:"),
                            WasShown(DialogKind::Modal, "Chiusura analisi"),
                            WasShown(DialogKind::Integer, "Gap TTD", "Inserisci gapTTD in giorni:"),
                            WasShown(DialogKind::Modal, "Chiusura analisi"),
                            WasShown(DialogKind::Real, "Lunghezza ciclo",
                                     "Inserisci lunghezza media ciclo in giorni:")));
    // The gap prompt opens empty, while the cycle prompt opens with the length from the context,
    // 30 and not the 28 set at start.
    EXPECT_EQ(shown[0].initial, "");
    EXPECT_EQ(shown.back().initial, "30");
    EXPECT_THAT(results(), IsEmpty());
    EXPECT_EQ(xkm_entries(), 0);
}

TEST_F(TtdWindowTest, AnImpossibleClosingDateIsRefusedAfterTheCyclePrompt) {
    load_cohort();
    // One date has numeric parts but names no day of February, the other has a year that is not a
    // number. Both get the same message, after the cycle has been answered.
    for (const auto& [d, m, y] : {std::tuple{"31", "02", "2025"}, {"1", "1", "abcd"}}) {
        run("0", d, m, y, "28");
        EXPECT_THAT(scripted_.shown().back(),
                    WasShown(DialogKind::Error, "Errore Data", "Formato data non valido."));
    }
    EXPECT_THAT(results(), IsEmpty());
}

TEST_F(TtdWindowTest, AClosingDateBeforeEveryFirstDispensingIsRefusedAfterTheCyclePrompt) {
    load_cohort();
    // The closing date is one day before A's first dispensing, the earliest in the file, so there
    // is nobody to observe. The message quotes both dates.
    run("0", "31", "12", "2023", "28");
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Error, "Errore Data",
                         "La data di chiusura 31-12-2023 precede la prima dispensazione del file "
                         "(01-01-2024): nessun paziente avrebbe un periodo di osservazione."));
    EXPECT_THAT(results(), IsEmpty());
    EXPECT_EQ(xkm_lines(), 0);
    // Before B's first dispensing only: a run, B without follow-up.
    run("0", "1", "1", "2025", "28");
    EXPECT_EQ(results().size(), 1u);
}

TEST_F(TtdWindowTest, ARunOpensItsResultsWindowAndMarksTheXkmPoint) {
    load_cohort();
    // Up to the closing date A has 731 days from the first dispensing and B 214. A therefore
    // reaches the two-year mark, while B stops between months 6 and 12.
    run("10", "1", "1", "2026", "28.5");
    ASSERT_EQ(results().size(), 1u);
    TtdResultsWindow* window = results()[0];
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Risultati TTD"));
    EXPECT_EQ(window->size(), QSize(900, 700));
    expect_whole_on_screen(*window);
    EXPECT_EQ(window->heading->text(), QStringLiteral("Analisi percentuale a Tempo (gap=10)"));
    ASSERT_EQ(window->table->rowCount(), 8);
    EXPECT_EQ(window->table->item(0, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(window->table->item(0, 3)->text(), QStringLiteral("50.00%"));
    EXPECT_EQ(window->table->item(7, 4)->text(), QStringLiteral("100.00%"));
    EXPECT_EQ(window->table->columnWidth(2), 120);
    // Marks 3 and 6 have both patients, 12 and 24 only A.
    EXPECT_EQ(window->canvas->plot()->graph(0)->dataCount(), 4);

    // The expected table is computed apart from the window, from the same workbook and with the
    // same gap, closing date and cycle. The dos column is converted in place first, so that
    // span_table works on dates.
    Table df = read_workbook(dir_.file("coorte.xlsx").string());
    convert_dos_strict(df);
    const TtdRun expected =
        compute_ttd(span_table(df), {10, *read_closing_date("01-01-2026"), 28.5});
    EXPECT_EQ(describe(window->df_calc()), describe(expected.df_calc));

    // One run leaves one legend entry and one line. The second run below adds its own and keeps
    // the first, hence 2 and 2.
    EXPECT_EQ(xkm_entries(), 1);
    EXPECT_EQ(xkm_lines(), 1);
    EXPECT_TRUE(app_->fig->legend->visible());
    run("0", "1", "1", "2026", "28");
    EXPECT_EQ(results().size(), 2u);
    EXPECT_EQ(xkm_entries(), 2);
    EXPECT_EQ(xkm_lines(), 2);

    // Setting a new threshold clears the marks of both runs from the plot, but their results
    // windows stay open.
    scripted_.answer_prompt("30");
    app_->set_threshold();
    EXPECT_EQ(xkm_entries(), 0);
    EXPECT_EQ(xkm_lines(), 0);
    EXPECT_EQ(results().size(), 2u);
}

TEST_F(TtdWindowTest, ExportWritesItsOwnRunAndSurvivesAFailedSave) {
    load_cohort();
    run("10", "1", "1", "2026", "28.5");
    TtdResultsWindow* first = results()[0];
    // A later run with other parameters, so that an export taking the latest results instead of
    // the window's own would show up in the comparison below.
    run("0", "1", "1", "2030", "0");

    // The folder manca is not created, so the save fails. The same button is used again afterwards
    // to show that the window still works.
    scripted_.answer_file(dir_.file("manca/xkm.xlsx").string());
    first->export_button->click();
    // The expected text is the shown text itself, so this line checks kind and title; the next one
    // checks how the message begins, as the rest depends on the system.
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Error, "Errore Salvataggio", scripted_.shown().back().text));
    EXPECT_THAT(scripted_.shown().back().text, StartsWith("Errore durante l'esportazione: "));

    const auto file = dir_.file("xkm.xlsx");
    scripted_.answer_file(file.string());
    first->export_button->click();
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Information, "Saved",
                         "Tabella xKaplanM salvata con formattazione (Giallo + Bold)."));
    // The file dialog comes just before the closing message, hence the last entry but one.
    EXPECT_EQ(scripted_.shown()[scripted_.shown().size() - 2].filters,
              "Excel (*.xlsx);;CSV (*.csv)");
    EXPECT_EQ(describe_as_written(read_workbook(file.string())),
              describe_as_written(first->df_calc()));
    // H3 is the eighth column of the sheet's third row; its fill has to be the yellow announced in
    // the message.
    EXPECT_EQ(test::formats_by_cell(file).at("H3").fill_rgb, "FFFFFF00");

    // A cancelled file dialog has no assertion of its own: the click just has to return.
    scripted_.answer_file(std::nullopt);
    first->export_button->click();
}

TEST_F(TtdWindowTest, NeitherExportReplacesTheLoadedWorkbookUnderAnyName) {
    load_cohort();
    run("10", "1", "1", "2026", "28.5");
    TtdResultsWindow* ttd = results()[0];
    KaplanMeierWindow* km = ttd->open_kaplan_meier();
    const std::string loaded = dir_.file("coorte.xlsx").string();
    const std::string before = test::file_bytes(loaded);
    std::filesystem::create_symlink(loaded, dir_.file("collegamento.xlsx"));
    for (QPushButton* button : {ttd->export_button, km->export_button}) {
        // Three spellings of one file: its plain path, a path through ".", and a symbolic link.
        // Comparing path texts would miss the last two, and the message names the loaded path
        // whichever was chosen.
        for (const std::string& chosen : {loaded, (dir_.file(".") / "coorte.xlsx").string(),
                                          dir_.file("collegamento.xlsx").string()}) {
            scripted_.answer_file(chosen);
            button->click();
            EXPECT_THAT(scripted_.shown().back(), WasShown(DialogKind::Error, "Errore Salvataggio",
                                                           output_is_source_text(loaded)))
                << chosen;
        }
    }
    EXPECT_EQ(test::file_bytes(loaded), before);
    // The exact listing also excludes temporary files left behind by the refused saves.
    EXPECT_EQ(test::folder_entries(dir_.file("")),
              (std::vector<std::string>{"collegamento.xlsx", "coorte.xlsx"}));
}

// The demo's two halves read as one run as the whole demo runs, and neither export is ever
// saved over a file of the set.
TEST_F(TtdWindowTest, ASetOfFilesRunsAsOneFileAndNoExportReplacesOneOfIt) {
    const test::DemoHalves demo = test::write_demo_halves(dir_.file(""));
    app_->load_file_from_path(demo.whole);
    run("60", "31", "12", "2024", "28");
    app_->load_file_from_path(demo.set());
    run("60", "31", "12", "2024", "28");
    const std::vector<TtdResultsWindow*> windows = results();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(describe(windows[1]->df_calc()), describe(windows[0]->df_calc()));
    // The row counts have to agree before the loop, which uses the first table's indexes on the
    // second.
    ASSERT_EQ(windows[1]->table->rowCount(), windows[0]->table->rowCount());
    for (int r = 0; r < windows[0]->table->rowCount(); ++r)
        for (int c = 0; c < windows[0]->table->columnCount(); ++c)
            EXPECT_EQ(windows[1]->table->item(r, c)->text(), windows[0]->table->item(r, c)->text());

    KaplanMeierWindow* km = windows[1]->open_kaplan_meier();
    const std::string before = test::file_bytes(demo.second);
    for (QPushButton* button : {windows[1]->export_button, km->export_button}) {
        // Here the message names the chosen file, since each file of the set counts as a source.
        for (const std::string& chosen : demo.set()) {
            scripted_.answer_file(chosen);
            button->click();
            EXPECT_THAT(scripted_.shown().back(), WasShown(DialogKind::Error, "Errore Salvataggio",
                                                           output_is_source_text(chosen)))
                << chosen;
        }
    }
    EXPECT_EQ(test::file_bytes(demo.second), before);
}

TEST_F(TtdWindowTest, AHeaderOnlyWorkbookStillRuns) {
    load(table_of({"code", "dos"}, {}));
    // Loading a workbook without rows shows an error dialog, yet leaves a table behind, and that
    // is what lets the run below start.
    ASSERT_THAT(scripted_.shown().back().title, "Errore");
    ASSERT_TRUE(app_->agg_df().has_value());
    run("0", "1", "1", "2026", "28");
    ASSERT_EQ(results().size(), 1u);
    // With no patients the window still opens and its first row reads 100.00%, while the graph has
    // no points and the table no rows.
    EXPECT_EQ(results()[0]->table->item(0, 4)->text(), QStringLiteral("100.00%"));
    EXPECT_EQ(results()[0]->canvas->plot()->graph(0)->dataCount(), 0);
    EXPECT_EQ(results()[0]->df_calc().row_count(), 0u);
}

}  // namespace
}  // namespace rwd
