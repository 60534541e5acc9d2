/*
 * Drives the adherence tool through its real widgets and checks labels, chart, tables and exported
 * files. A fixture shows the tool in a root widget, writes small workbooks into a temporary folder
 * and queues scripted answers before each button click, because the click runs the whole dialog
 * sequence before it returns. Results then come from two paths: loading a table of ready measures,
 * or computing measures from dispensings with a gap and a closing date. The tests compare what
 * both paths leave in df(), result_df() and measures(), and check that a cancel or failure keeps
 * earlier results.
 */
#include "adherence/adherence_app.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "adherence/adherence_plot.h"
#include "common/data/same_file.h"
#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "common/ui/chart_area.h"
#include "common/ui/date_dialog_answer.h"
#include "common/ui/demo_halves.h"
#include "common/ui/dialogs_fixture.h"
#include "common/ui/whole_on_screen.h"
#include "suite/launcher.h"
#include "suite/suite_state.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
// A default-built Cell is the empty cell, used for a value that the row does not have.
const Cell kNone;

// The spelling matters down to the case: a table with "mpr" and "Pdc" is refused as lacking
// columns.
const std::vector<Cell> kColumns = {"code", "pwp", "MPR", "PDC", "PDCc"};
// Worked from first_workbook(). The simple MPR takes all three rows, (0.5 + 1 + 0) / 3 = 0.5,
// while the simple PDC skips the empty cell, (1 + 0.5) / 2 = 0.75. The weighted means use pwp and
// leave out the row without code: MPR is (30 * 0.5 + 10 * 1) / 40 = 0.625, and PDCc is 12.5 / 40 =
// 0.3125, printed as 0.312.
const std::string kStatsFirst =
    "Simple Avg:\n  MPR: 0.500\n  PDC: 0.750\n  PDCc:0.250\n\n"
    "Weighted Avg:\n  MPR: 0.625\n  PDC: 0.875\n  PDCc:0.312";

// B weighs more than A, so the chart shows A first; a row without code counts only
// in the simple means.
Table first_workbook() {
    return table_of(kColumns, {
                                  {"B", 30, 0.5, 1.0, 0.25},
                                  {"A", 10, 1.0, 0.5, 0.5},
                                  {kNone, 20, 0.0, kNone, 0.0},
                              });
}

std::string text_of(const QLabel* label) {
    return label->text().toStdString();
}

std::vector<std::string> labels_of(const QCPAxis* axis) {
    std::vector<std::string> out;
    for (const QString& label : axis->tickVectorLabels())
        out.push_back(label.toStdString());
    return out;
}

// Reads the (key, value) pairs back from bars or a graph, whose data containers have no common
// typed access in the base class. A null pointer or another plottable type matches neither cast
// and gives an empty list.
std::vector<std::pair<double, double>> points_of(const QCPAbstractPlottable* plottable) {
    std::vector<std::pair<double, double>> out;
    if (const auto* bars = dynamic_cast<const QCPBars*>(plottable)) {
        for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it)
            out.emplace_back(it->key, it->value);
    } else if (const auto* graph = dynamic_cast<const QCPGraph*>(plottable)) {
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
            out.emplace_back(it->key, it->value);
    }
    return out;
}

// The raw app_ pointer is only borrowed: the tool is a child of root_ and dies with it. Members
// are destroyed in reverse order, so the widgets go before the temporary folder declared above
// them.
class AdherenceAppTest : public DialogsTest {
  protected:
    void SetUp() override {
        root_ = std::make_unique<QWidget>();
        app_ = new AdherenceApp(root_.get());
        root_->show();
    }

    // Writes the table into the test's folder and returns its path. The same name used twice in a
    // test refers to the same file.
    std::string workbook(const std::string& name, const Table& table) {
        const std::string path = dir_.file(name).string();
        write_workbook(path, table);
        return path;
    }

    // Finds a button by its exact visible text, emoji included, so renaming a button in the tool
    // breaks the tests that click it.
    QPushButton* button(const QString& text) {
        for (QPushButton* b : root_->findChildren<QPushButton*>()) {
            if (b->text() == text)
                return b;
        }
        // A fatal gtest assertion cannot be used in a function that returns a value, so the
        // failure is recorded and null returned.
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    // The answer has to be queued before the click, because click() runs the connected slot, and
    // with it the file dialog, before returning.
    void load(const std::string& path) {
        scripted_.answer_file(path);
        button(QStringLiteral("📂 Carica Dati Excel"))->click();
    }

    // The dispensings of the check case for A (days 0, 20 and 80 of 30 days) and one
    // row without pdd.
    std::string dispensings() {
        // from_parts gives an optional; the dates used here are real ones, so it is dereferenced
        // directly.
        const auto on = [](int m, int d) { return Cell(*DateTime::from_parts(2024, m, d)); };
        return workbook("dispensazioni.xlsx", table_of({"code", "drug_id", "dos", "mg", "pdd"},
                                                       {{"A", 1, on(1, 1), 60, 2},
                                                        {"A", 1, on(1, 21), 60, 2},
                                                        {"B", 2, on(1, 1), 30, kNone},
                                                        {"A", 1, on(3, 21), 60, 2}}));
    }

    // "🧮 Calcola da dispensazioni" answered step by step; a step without answer
    // (nothing) is the cancel that ends it.
    void compute(std::optional<std::string> path, std::optional<std::string> gap = "90",
                 std::optional<QString> close_day = "28", std::optional<bool> by_drug = false,
                 const QString& close_year = "2024") {
        // Answers are queued in the order the tool asks: file, gap, closing date, per-drug
        // question. The nesting stops after the first cancel, so no answer is queued for a dialog
        // that will not open.
        scripted_.answer_file(path);
        if (path) {
            scripted_.answer_prompt(gap);
            if (gap) {
                // The month is fixed to April, which makes "28" a valid day and "31" an impossible
                // date.
                if (close_day)
                    scripted_.fill_modal(type_date(*close_day, "04", close_year));
                else
                    scripted_.answer_modal(false);
                if (close_day)
                    scripted_.answer_question(by_drug);
            }
        }
        button(QStringLiteral("🧮 Calcola da dispensazioni"))->click();
    }

    void export_to(std::optional<std::string> path) {
        scripted_.answer_file(std::move(path));
        button(QStringLiteral("💾 Esporta Risultati"))->click();
    }

    // Looks up a plottable by the name it carries in the chart. Null means that the chart has
    // none, which points_of() reads as no points.
    QCPAbstractPlottable* plottable(const QString& name) {
        for (int i = 0; i < app_->fig->plottableCount(); ++i) {
            if (app_->fig->plottable(i)->name() == name)
                return app_->fig->plottable(i);
        }
        return nullptr;
    }

    // Returns the legend's names in display order. The cast holds because the entries of this
    // chart's legend belong to plottables.
    std::vector<std::string> legend() {
        std::vector<std::string> out;
        for (int i = 0; i < app_->fig->legend->itemCount(); ++i) {
            auto* item = dynamic_cast<QCPPlottableLegendItem*>(app_->fig->legend->item(i));
            out.push_back(item->plottable()->name().toStdString());
        }
        return out;
    }

    test::TempDir dir_;
    std::unique_ptr<QWidget> root_;
    AdherenceApp* app_ = nullptr;
};

TEST_F(AdherenceAppTest, OpensEmptyWithItsLayout) {
    EXPECT_EQ(text_of(app_->lbl_file), "Nessun file caricato");
    EXPECT_EQ(text_of(app_->lbl_stats), "...");
    EXPECT_EQ(app_->stats_frame->title(), QStringLiteral("Medie Globali"));
    EXPECT_EQ(app_->left_panel->property("rwdRole").toString(), QStringLiteral("light"));
    EXPECT_EQ(app_->fig->plottableCount(), 0);
    EXPECT_TRUE(app_->ax2->visible());
    // Both tables are optionals, so before any load they hold no value, which is different from a
    // table with zero rows.
    EXPECT_FALSE(app_->df());
    EXPECT_FALSE(app_->result_df());
    // Export before any processing does nothing at all.
    button(QStringLiteral("💾 Esporta Risultati"))->click();
    button(QStringLiteral("💾 Esporta Misure"))->click();
    EXPECT_THAT(scripted_.shown(), IsEmpty());
}

TEST_F(AdherenceAppTest, LoadingShowsTheStatsAndDrawsTheChart) {
    load(workbook("aderenze.xlsx", first_workbook()));
    EXPECT_THAT(scripted_.shown(), ElementsAre(WasShown(DialogKind::OpenFile, "")));
    EXPECT_EQ(scripted_.shown()[0].filters,
              "Excel o CSV (*.xlsx *.xls *.csv *.txt);;Excel files (*.xlsx *.xls);;File CSV o TXT "
              "(*.csv *.txt)");
    EXPECT_EQ(text_of(app_->lbl_file), "File: aderenze.xlsx");
    EXPECT_EQ(text_of(app_->lbl_stats), kStatsFirst);
    ASSERT_TRUE(app_->result_df());
    // Three rows were loaded, but the one without code forms no group and so has no bar.
    EXPECT_EQ(app_->result_df()->row_count(), 2u);

    // Codes run by increasing pers, 10 for A and 30 for B, against the order of the workbook's
    // rows. Their positions 0 and 1 are the keys of the points below.
    EXPECT_EQ(labels_of(app_->fig->xAxis), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(app_->fig->xAxis->tickLabelRotation(), 0);
    EXPECT_EQ(points_of(plottable(kPdcBarsName)),
              (std::vector<std::pair<double, double>>{{0, 0.5}, {1, 1.0}}));
    const QCPAbstractPlottable* pers = plottable(kPersLineName);
    EXPECT_EQ(points_of(pers), (std::vector<std::pair<double, double>>{{0, 10}, {1, 30}}));
    // Treatment days go on the second axis, since values such as 30 would not fit the 0 to 1.2
    // scale of the bars.
    EXPECT_EQ(pers->valueAxis(), app_->ax2);
    std::vector<std::pair<double, std::string>> mean_lines;
    for (int i = 0; i < app_->fig->itemCount(); ++i) {
        const auto* line = dynamic_cast<QCPItemStraightLine*>(app_->fig->item(i));
        ASSERT_NE(line, nullptr);
        // A straight line runs through two points, so equal values at both make it horizontal at
        // the mean.
        EXPECT_EQ(line->point1->value(), line->point2->value());
        EXPECT_EQ(line->pen().style(), Qt::DashDotLine);
        mean_lines.emplace_back(line->point1->value(), line->pen().color().name().toStdString());
    }
    // The heights are the simple means, in the order MPR, PDC, PDCc. The weighted MPR would have
    // been 0.625 rather than 0.5.
    EXPECT_EQ(mean_lines, (std::vector<std::pair<double, std::string>>{
                              {0.5, "#ffa500"}, {0.75, "#008000"}, {0.25, "#800080"}}));
    EXPECT_EQ(legend(),
              (std::vector<std::string>{"PDC (Arith)", "Avg MPR", "Avg PDC", "Avg PDCc", "pers"}));
    // The axis reaches 1.2 to leave room above full adherence, while its last label stays at 1.0.
    EXPECT_EQ(app_->ax1->range(), QCPRange(0, 1.2));
    EXPECT_EQ(labels_of(app_->ax1).front(), "0.0");
    EXPECT_EQ(labels_of(app_->ax1).back(), "1.0");
}

TEST_F(AdherenceAppTest, LabelsRotateWithMoreThanTenCodes) {
    // The two sizes sit on either side of the limit: ten codes keep horizontal labels, eleven turn
    // them by 90 degrees and shrink the font to 8 points.
    for (const int n : {10, 11}) {
        std::vector<std::vector<Cell>> rows;
        // Rising pwp values give each code a positive weight and an order of its own.
        for (int i = 0; i < n; ++i)
            rows.push_back({i, i + 1, 0.5, 0.5, 0.5});
        app_->load_file_from_path(workbook("codici.xlsx", table_of(kColumns, rows)));
        EXPECT_EQ(labels_of(app_->fig->xAxis).size(), static_cast<std::size_t>(n));
        EXPECT_EQ(app_->fig->xAxis->tickLabelRotation(), n > 10 ? 90 : 0) << n;
        EXPECT_EQ(app_->fig->xAxis->tickLabelFont().pointSize() == 8, n > 10) << n;
    }
}

// Twenty thousand bars are far thinner than a pixel: every pixel column still shows its bar.
TEST_F(AdherenceAppTest, MoreCodesThanPixelColumnsStillShowTheirBars) {
    std::vector<std::vector<Cell>> rows;
    for (int i = 0; i < 20'000; ++i)
        rows.push_back({i, i + 1, 0.5, 0.5, 0.5});
    app_->load_file_from_path(workbook("folla.xlsx", table_of(kColumns, rows)));
    QCustomPlot* plot = app_->fig;
    // Without a size, toPixmap renders at the widget's own size, so the pixel coordinates of the
    // axis rectangle index the image directly.
    const QImage image = plot->toPixmap().toImage();
    const QRect rect = plot->axisRect()->rect();
    // The sampled height 0.25 is halfway up the bars, which are all 0.5 high, and stays away from
    // the mean lines, which also lie at 0.5.
    const int row = static_cast<int>(plot->yAxis->coordToPixel(0.25));
    // The bar colour at 60% over the white plot.
    const auto is_bar = [](QRgb rgb) {
        // Each channel may differ by 3, which absorbs rounding in the blending.
        return std::abs(qRed(rgb) - 133) <= 3 && std::abs(qGreen(rgb) - 193) <= 3 &&
               std::abs(qBlue(rgb) - 233) <= 3;
    };
    int columns_with_bar = 0;
    for (int x = rect.left(); x <= rect.right(); ++x)
        columns_with_bar += is_bar(image.pixel(x, row)) ? 1 : 0;
    // Nine columns in ten are enough, as the ends of the axis and anything drawn over the bars may
    // hide a few.
    EXPECT_GT(columns_with_bar, rect.width() * 9 / 10) << rect.width();
}

TEST_F(AdherenceAppTest, ASecondLoadLeavesNoTraceOfTheFirst) {
    app_->load_file_from_path(workbook("uno.xlsx", first_workbook()));
    app_->load_file_from_path(
        workbook("due.xlsx", table_of(kColumns, {{"Z", 5, 0.2, kNone, 0.2}})));
    EXPECT_EQ(text_of(app_->lbl_file), "File: due.xlsx");
    EXPECT_EQ(labels_of(app_->fig->xAxis), (std::vector<std::string>{"Z"}));
    // A code without PDC: no bar, its place and pers point kept.
    EXPECT_THAT(points_of(plottable(kPdcBarsName)), IsEmpty());
    EXPECT_EQ(points_of(plottable(kPersLineName)),
              (std::vector<std::pair<double, double>>{{0, 5}}));
    // The count stays at five even without PDC values: the bars, the pers line and the three
    // plottables that stand for the means in the legend. The mean lines themselves are items and
    // are counted separately.
    EXPECT_EQ(app_->fig->plottableCount(), 5);
    EXPECT_EQ(app_->fig->itemCount(), 2);  // no PDC at all: no "Avg PDC" line
    EXPECT_EQ(app_->result_df()->row_count(), 1u);
}

// Cases run in order on one tool and build on each other. The first two files can be read, so they
// replace df() and the label before their content is refused; statistics, chart and result_df()
// still show the first workbook.
TEST_F(AdherenceAppTest, FailedLoadsKeepThePreviousResults) {
    app_->load_file_from_path(workbook("buono.xlsx", first_workbook()));
    const struct {
        std::string file;
        std::string error;
        std::string label;
    } cases[] = {
        {workbook("minuscole.xlsx",
                  table_of({"code", "pwp", "mpr", "Pdc", "PDCc"}, {{"A", 1, 1, 1, 1}})),
         "Colonne mancanti. Servono: ['code', 'pwp', 'MPR', 'PDC', 'PDCc']",
         "File: minuscole.xlsx"},
        {workbook("testo.xlsx", table_of(kColumns, {{"A", 1, 1, "alto", 1}})), "'PDC'",
         "File: testo.xlsx"},
        // An unreadable file changes nothing, not even the label.
        {dir_.file("assente.xlsx").string(), "assente.xlsx", "File: testo.xlsx"},
    };
    for (const auto& c : cases) {
        app_->load_file_from_path(c.file);
        ASSERT_FALSE(scripted_.shown().empty());
        const auto& box = scripted_.shown().back();
        EXPECT_EQ(box.kind, DialogKind::Error);
        EXPECT_EQ(box.title, "Errore");
        EXPECT_THAT(box.text, StartsWith("Errore elaborazione file:\n"));
        EXPECT_THAT(box.text, ::testing::HasSubstr(c.error));
        EXPECT_EQ(text_of(app_->lbl_file), c.label);
        // Checked after each case, so a failure that cleared the results halfway would show at
        // once.
        EXPECT_EQ(text_of(app_->lbl_stats), kStatsFirst);
        EXPECT_EQ(labels_of(app_->fig->xAxis), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(app_->result_df()->row_count(), 2u);
    }
    EXPECT_EQ(app_->df()->row_count(), 1u);  // the table of the last readable file
    // One error box per case and nothing else: loading by path opens no file dialog, and the good
    // load is silent.
    EXPECT_EQ(scripted_.shown().size(), 3u);
}

TEST_F(AdherenceAppTest, ExportWritesTheRoundedPerCodeTable) {
    app_->load_file_from_path(workbook("aderenze.xlsx", first_workbook()));
    const std::string out = dir_.file("risultati.xlsx").string();
    export_to(std::nullopt);  // cancelled: nothing written, no box
    EXPECT_FALSE(std::filesystem::exists(out));
    export_to(out);
    // The first save dialog is the cancelled one; the second is followed by the confirmation.
    EXPECT_THAT(scripted_.shown(),
                ElementsAre(WasShown(DialogKind::SaveFile, ""), WasShown(DialogKind::SaveFile, ""),
                            WasShown(DialogKind::Information, "Export", "File salvato: " + out)));
    EXPECT_EQ(scripted_.shown()[1].filters, "Excel files (*.xlsx);;CSV (*.csv)");
    // The header row comes first, then one row per code. The letter before each value is its cell
    // type: text, integer or real. Figures are rounded to three decimals, and a whole one such as
    // 1.0 reads back as an integer.
    EXPECT_EQ(describe(read_workbook(out)),
              (std::vector<std::vector<std::string>>{
                  {"code", "pers", "pers_mesi", "MPR", "PDC", "PDCc", "MPR_pond", "PDC_pond",
                   "PDCc_pond"},
                  {"t:A", "i:10", "r:0.329", "i:1", "r:0.5", "r:0.5", "i:1", "r:0.5", "r:0.5"},
                  {"t:B", "i:30", "r:0.986", "r:0.5", "i:1", "r:0.25", "r:0.5", "i:1", "r:0.25"}}));
}

TEST_F(AdherenceAppTest, AFailedExportSaysSoAndKeepsTheExistingFile) {
    app_->load_file_from_path(workbook("aderenze.xlsx", first_workbook()));
    const std::string folder = dir_.file("cartella.xlsx").string();
    // A directory with the chosen name makes the write fail without depending on file permissions.
    std::filesystem::create_directory(folder);
    export_to(folder);
    ASSERT_EQ(scripted_.shown().size(), 2u);
    EXPECT_EQ(scripted_.shown()[1].kind, DialogKind::Error);
    EXPECT_EQ(scripted_.shown()[1].title, "Errore Salvataggio");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// A's three dispensings give 60 / 2 = 30 days each. The second comes on day 20, while the first
// still lasts, and its supply is carried forward, so days 0 to 59 and 80 to 109 are covered: 90 in
// all.
TEST_F(AdherenceAppTest, ComputesFromDispensingsAndShowsTheirSummary) {
    compute(dispensings());
    EXPECT_THAT(scripted_.shown(),
                ElementsAre(WasShown(DialogKind::OpenFile, ""),
                            WasShown(DialogKind::Integer, "Gap (giorni)", "Gap (giorni)"),
                            WasShown(DialogKind::Modal, "Chiusura analisi"),
                            WasShown(DialogKind::Question, "Calcola da dispensazioni",
                                     "Calcolare per paziente e farmaco?")));
    EXPECT_EQ(
        scripted_.shown()[0].filters,
        "Excel o CSV (*.xlsx *.csv *.txt);;Excel files (*.xlsx);;File CSV o TXT (*.csv *.txt)");
    EXPECT_EQ(scripted_.shown()[1].initial, "90");
    EXPECT_EQ(text_of(app_->lbl_file),
              "Calcolato da: dispensazioni.xlsx (1 righe escluse)\n  pdd_missing: 1\n"
              "Chiusura: 28-04-2024");
    // Closed on day 118: A's window is 119 days, 90 of them covered, 110 on treatment.
    ASSERT_TRUE(app_->df());
    EXPECT_EQ(app_->df()->column_count(), 12u);
    ASSERT_TRUE(app_->result_df());
    EXPECT_EQ(describe(app_->result_df()->column("code")), (std::vector<std::string>{"t:A"}));
    // MPR and PDC are 90 / 119 = 0.756, over the whole window; PDCc is 90 / 110 = 0.818, over the
    // days on treatment. With a single patient, simple and weighted means coincide.
    EXPECT_EQ(text_of(app_->lbl_stats),
              "Simple Avg:\n  MPR: 0.756\n  PDC: 0.756\n  PDCc:0.818\n\n"
              "Weighted Avg:\n  MPR: 0.756\n  PDC: 0.756\n  PDCc:0.818");
    EXPECT_EQ(labels_of(app_->fig->xAxis), (std::vector<std::string>{"A"}));
    EXPECT_EQ(points_of(plottable(kPersLineName)),
              (std::vector<std::pair<double, double>>{{0, 110}}));

    // By drug, with a gap of 19: two episodes, every covered day on treatment.
    compute(dispensings(), "19", "28", true);
    EXPECT_EQ(app_->df()->column_count(), 13u);
    EXPECT_THAT(text_of(app_->lbl_stats), ::testing::EndsWith("PDCc:1.000"));
    ASSERT_TRUE(app_->measures());
    EXPECT_TRUE(app_->measures()->by_drug);
    EXPECT_EQ(app_->measures()->gap, 19);
}

// The demo's two halves, a workbook and a CSV picked together, give the measures of the
// whole demo; the label and the exported parameters name the set as `rwd` does, and no
// export replaces one of its files.
TEST_F(AdherenceAppTest, MeasuresOfASetOfFilesAreThoseOfOneFileHoldingAllRows) {
    // The same rows exist both as one file and split in two, so the whole file's results can serve
    // as the expected values for the set.
    const test::DemoHalves demo = test::write_demo_halves(dir_.file(""));
    const auto compute_from = [this](const std::vector<std::string>& files) {
        scripted_.answer_files(files);
        scripted_.answer_prompt("30");
        scripted_.fill_modal(type_date("31", "12", "2024"));
        scripted_.answer_question(false);
        button(QStringLiteral("🧮 Calcola da dispensazioni"))->click();
        // A fatal assertion leaves only the lambda, not the test that calls it.
        ASSERT_TRUE(app_->measures());
    };
    compute_from({demo.whole});
    const auto whole_rows = describe(app_->measures()->rows);
    const std::string whole_stats = text_of(app_->lbl_stats);
    std::string label = text_of(app_->lbl_file);
    compute_from(demo.set());
    // Guards the comparison below, which two empty tables would also pass.
    EXPECT_GT(app_->measures()->rows.row_count(), 100u);
    EXPECT_EQ(describe(app_->measures()->rows), whole_rows);
    EXPECT_EQ(text_of(app_->lbl_stats), whole_stats);
    // 23 is the length of "dispensazioni_demo.xlsx". Only the name is swapped, so exclusions and
    // closing date in the label must match those of the whole file.
    label.replace(label.find("dispensazioni_demo.xlsx"), 23, "1_gennaio.xlsx + 1 file");
    EXPECT_EQ(text_of(app_->lbl_file), label);

    const std::string out = dir_.file("misure.xlsx").string();
    scripted_.answer_file(out);
    button(QStringLiteral("💾 Esporta Misure"))->click();
    EXPECT_EQ(describe(test::read_sheet(out, 2).column("valore"))[0],
              "t:1_gennaio.xlsx, 2_febbraio.csv");
    // Each file of the set is tried as the target, not just the first, since the check has to
    // cover all the sources.
    for (const std::string& source : demo.set()) {
        scripted_.answer_file(source);
        button(QStringLiteral("💾 Esporta Misure"))->click();
        EXPECT_THAT(scripted_.shown().back(), WasShown(DialogKind::Error, "Errore Salvataggio",
                                                       output_is_source_text(source)));
    }
}

TEST_F(AdherenceAppTest, AnEmptyClosingDateClosesAtTheLatestDispensingAndSaysSo) {
    scripted_.answer_file(dispensings());
    scripted_.answer_prompt("90");
    // A date left blank in all its parts is a valid answer, unlike a date with only the year left
    // out, which counts as a cancel.
    scripted_.fill_modal(type_date(" ", "", ""));
    scripted_.answer_question(false);
    button(QStringLiteral("🧮 Calcola da dispensazioni"))->click();
    ASSERT_TRUE(app_->measures());
    ASSERT_TRUE(app_->measures()->close);
    // The latest dispensing is A's third, on 21 March. measures() stores the date actually used,
    // not the blank that was typed.
    EXPECT_EQ(app_->measures()->close->format("%Y-%m-%d"), "2024-03-21");
    EXPECT_EQ(text_of(app_->lbl_file),
              "Calcolato da: dispensazioni.xlsx (1 righe escluse)\n  pdd_missing: 1\n"
              "Chiusura: 21-03-2024 (dispensazione più recente)");
    // The run ends on A's last dispensing: day 80 of an 81-day window.
    EXPECT_EQ(describe(app_->df()->column("window_days")), (std::vector<std::string>{"i:81"}));
}

// Six rows, each of the last five with one defect of its own: no code, a date after 28 April, zero
// mg, zero pdd, no pdd. The first row is the only one kept, so there is something to compute.
TEST_F(AdherenceAppTest, EveryReasonForExcludedRowsIsCounted) {
    const auto on = [](int m, int d) { return Cell(*DateTime::from_parts(2024, m, d)); };
    const std::string path = workbook(
        "motivi.xlsx", table_of({"code", "dos", "mg", "pdd"}, {{"A", on(1, 1), 60, 2},
                                                               {kNone, on(1, 2), 60, 2},
                                                               {"A", on(5, 2), 60, 2},
                                                               {"A", on(1, 3), 0, 2},
                                                               {"A", on(1, 4), 60, 0},
                                                               {"B", on(1, 5), 30, kNone}}));
    compute(path);
    // The reasons keep a fixed order that differs from the rows': pdd_missing is listed before
    // pdd_zero, though the row with zero pdd comes first.
    EXPECT_EQ(text_of(app_->lbl_file),
              "Calcolato da: motivi.xlsx (5 righe escluse)\n  code_missing: 1\n"
              "  after_close: 1\n  mg_zero: 1\n  pdd_missing: 1\n  pdd_zero: 1\n"
              "Chiusura: 28-04-2024");
}

// The hint depends on the columns found: a refused table that has the dispensing columns gets it,
// and the label then names no file, since no measures were loaded.
TEST_F(AdherenceAppTest, AWorkbookOfDispensingsPointsToTheComputation) {
    app_->load_file_from_path(dispensings());
    EXPECT_THAT(scripted_.shown(),
                ElementsAre(WasShown(DialogKind::Error, "Errore",
                                     "Errore elaborazione file:\nColonne mancanti. Servono: "
                                     "['code', 'pwp', 'MPR', 'PDC', 'PDCc']")));
    EXPECT_EQ(scripted_.shown()[0].parent, root_.get());
    EXPECT_EQ(text_of(app_->lbl_file), "Nessuna tabella di misure caricata");
    EXPECT_FALSE(app_->lbl_hint->isHidden());
    EXPECT_EQ(text_of(app_->lbl_hint),
              "dispensazioni.xlsx contiene dispensazioni, non misure di aderenza: «🧮 Calcola "
              "da dispensazioni» ne calcola le misure.");

    // Measures computed, or a measures table loaded, take the hint away.
    compute(dispensings());
    EXPECT_TRUE(app_->lbl_hint->isHidden());
    // The hint has to come back after a successful computation, so it is not a message shown once.
    app_->load_file_from_path(dispensings());
    EXPECT_FALSE(app_->lbl_hint->isHidden());
    EXPECT_EQ(text_of(app_->lbl_file), "Nessuna tabella di misure caricata");
    app_->load_file_from_path(workbook("aderenze.xlsx", first_workbook()));
    EXPECT_TRUE(app_->lbl_hint->isHidden());
    // Any other missing column says nothing of dispensings.
    app_->load_file_from_path(workbook("altro.xlsx", table_of({"code", "dos"}, {{"A", 1}})));
    EXPECT_TRUE(app_->lbl_hint->isHidden());
    EXPECT_EQ(text_of(app_->lbl_file), "File: altro.xlsx");
}

TEST_F(AdherenceAppTest, CtrlOLoadsAWorkbook) {
    // Qt delivers a shortcut only in an active window, so without this wait the key press could be
    // lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(root_.get()));
    scripted_.answer_file(workbook("aderenze.xlsx", first_workbook()));
    QTest::keyClick(root_.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(text_of(app_->lbl_file), "File: aderenze.xlsx");
    EXPECT_EQ(text_of(app_->lbl_stats), kStatsFirst);
}

// Each call stops one step later: at the file, the gap, the closing date, then the per-drug
// question. The loaded measures must survive all of them.
TEST_F(AdherenceAppTest, AnyCancelEndsTheComputationSilently) {
    app_->load_file_from_path(workbook("aderenze.xlsx", first_workbook()));
    compute(std::nullopt);
    compute(dispensings(), std::nullopt);
    compute(dispensings(), "90", std::nullopt);
    compute(dispensings(), "90", "28", std::nullopt);
    scripted_.answer_file(dispensings());
    scripted_.answer_prompt("90");
    scripted_.fill_modal(type_date("1", "1", ""));  // no year: no date, as a cancel
    button(QStringLiteral("🧮 Calcola da dispensazioni"))->click();
    for (const auto& shown : scripted_.shown())
        EXPECT_NE(shown.kind, DialogKind::Error);
    EXPECT_EQ(text_of(app_->lbl_file), "File: aderenze.xlsx");
    EXPECT_EQ(text_of(app_->lbl_stats), kStatsFirst);
    // measures() belongs to computations alone, so the table loaded at the start does not fill it.
    EXPECT_FALSE(app_->measures());
}

// Three failures at different points: a required column not in the file, a date that does not
// exist, and a valid date that leaves no one an observation period.
TEST_F(AdherenceAppTest, AFailedComputationSaysSoAndChangesNothing) {
    app_->load_file_from_path(workbook("aderenze.xlsx", first_workbook()));
    const std::size_t rows = app_->df()->row_count();
    compute(workbook("mancano.xlsx", table_of({"code", "dos", "mg"}, {{"A", 1, 1}})));
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Error, "Errore",
                         "Errore calcolo aderenza:\nColonne mancanti. Servono: ['code', 'dos', "
                         "'mg', 'pdd']"));
    compute(dispensings(), "90", "31");  // 31-04-2024 is no date
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Error, "Errore Data", "Formato data non valido."));
    // The same day and month one year earlier fall before the first dispensing, on 1 January 2024.
    compute(dispensings(), "90", "28", false, "2023");
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Error, "Errore",
                         "Errore calcolo aderenza:\nLa data di chiusura 28-04-2023 precede la "
                         "prima dispensazione del file (01-01-2024): nessun paziente avrebbe un "
                         "periodo di osservazione."));
    EXPECT_EQ(text_of(app_->lbl_file), "File: aderenze.xlsx");
    EXPECT_EQ(text_of(app_->lbl_stats), kStatsFirst);
    // Unlike a refused load, a failed computation leaves df() as it was too.
    EXPECT_EQ(app_->df()->row_count(), rows);
    EXPECT_EQ(app_->result_df()->row_count(), 2u);
    EXPECT_FALSE(app_->measures());
}

TEST_F(AdherenceAppTest, ExportsTheMeasuresOfTheLastComputationForTheToolToLoad) {
    const std::string out = dir_.file("misure.xlsx").string();
    compute(dispensings());
    scripted_.answer_file(std::nullopt);  // cancelled: nothing written, no box
    button(QStringLiteral("💾 Esporta Misure"))->click();
    EXPECT_FALSE(std::filesystem::exists(out));
    scripted_.answer_file(out);
    button(QStringLiteral("💾 Esporta Misure"))->click();
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Information, "Export", "File salvato: " + out));
    // The confirmation is the last box shown, so the save dialog is the one before it.
    EXPECT_EQ(scripted_.shown()[scripted_.shown().size() - 2].filters,
              "Excel files (*.xlsx);;CSV (*.csv)");
    // The first sheet holds the measures and the second the parameters, whose first value is the
    // source file.
    EXPECT_EQ(describe(read_workbook(out).column("code")), (std::vector<std::string>{"t:A"}));
    EXPECT_EQ(describe(test::read_sheet(out, 2).column("valore"))[0], "t:dispensazioni.xlsx");

    // The written workbook loads as it is and gives the same summary.
    const std::string stats = text_of(app_->lbl_stats);
    app_->load_file_from_path(out);
    EXPECT_EQ(text_of(app_->lbl_file), "File: misure.xlsx");
    EXPECT_EQ(text_of(app_->lbl_stats), stats);

    const std::string folder = dir_.file("cartella.xlsx").string();
    std::filesystem::create_directory(folder);
    scripted_.answer_file(folder);
    button(QStringLiteral("💾 Esporta Misure"))->click();
    EXPECT_EQ(scripted_.shown().back().kind, DialogKind::Error);
    EXPECT_EQ(scripted_.shown().back().title, "Errore Salvataggio");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// Goes through the real launcher entry, so it covers the button text, the factory and the handover
// of the working file together.
TEST_F(AdherenceAppTest, TheLauncherOpensTheToolFilledWithTheWorkingFile) {
    const std::string path = workbook("lavoro.xlsx", first_workbook());
    const auto entries = launcher_entries();
    const auto entry = std::find_if(entries.begin(), entries.end(), [](const LauncherEntry& e) {
        return e.button_text == "💊 Aderenze";
    });
    // Checked before the iterator is used, because the end iterator must not be dereferenced.
    ASSERT_NE(entry, entries.end());
    ASSERT_TRUE(entry->factory);
    SuiteState state;
    // Only the path is set and DF_GLOBAL stays empty, so the tool's figures come from the file
    // itself.
    state.LOADED_FILE_PATHS = {path};
    QWidget* window = open_app(root_.get(), state, entry->factory, entry->window_title, true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Analisi Aderenze"));
    const auto* tool = window->findChild<AdherenceApp*>();
    ASSERT_NE(tool, nullptr);
    expect_whole_on_screen(*window);
    // The window takes the full available screen height, and the next check gives the chart more
    // than half of it.
    EXPECT_EQ(window->frameGeometry().height(), window->screen()->availableGeometry().height());
    EXPECT_GT(tool->canvas->height(), window->height() / 2);
    EXPECT_EQ(text_of(tool->lbl_file), "File: lavoro.xlsx");
    EXPECT_EQ(text_of(tool->lbl_stats), kStatsFirst);
    // The tool fills itself without asking for a file or reporting anything.
    EXPECT_THAT(scripted_.shown(), IsEmpty());
}

}  // namespace
}  // namespace rwd
