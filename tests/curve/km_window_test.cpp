#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "common/data/workbook_writer.h"
#include "common/ui/chart_area.h"
#include "common/ui/date_dialog.h"
#include "common/ui/dialogs_fixture.h"
#include "common/ui/tool_context_fixture.h"
#include "common/ui/whole_on_screen.h"
#include "curve/curva_app.h"
#include "curve/km_plot.h"
#include "curve/km_view.h"
#include "curve/km_window.h"
#include "curve/ttd_results.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

std::vector<QString> column_texts(const QTableWidget& table, int column) {
    std::vector<QString> out;
    for (int r = 0; r < table.rowCount(); ++r)
        out.push_back(table.item(r, column)->text());
    return out;
}

class KmWindowTest : public DialogsTest {
  protected:
    // Gap 10, closing date 01-01-2026, cycle 28.5: A ends after 2.9 months, B is still running
    // at the xKM point after 6.9 months, C has no dates.
    void SetUp() override {
        root_ = std::make_unique<QWidget>();
        app_ = new CurvaApp(root_.get(), context_reading(cycle_));
        path_ = dir_.file("coorte.xlsx").string();
        write_workbook(path_, table_of({"code", "dos"}, {{"A", day(2024, 1, 1)},
                                                         {"A", day(2024, 3, 1)},
                                                         {"B", day(2025, 6, 1)},
                                                         {"B", day(2025, 12, 1)},
                                                         {"C", Cell()}}));
        app_->load_file_from_path(path_);
        scripted_.answer_prompt("10");
        scripted_.fill_modal([](QDialog& dialog) {
            auto& date = dynamic_cast<DateDialog&>(dialog);
            date.e_day->setText(QStringLiteral("1"));
            date.e_month->setText(QStringLiteral("1"));
            date.e_year->setText(QStringLiteral("2026"));
            return true;
        });
        scripted_.answer_prompt("28.5");
        app_->prepara_per_TTD();
        results_ = root_->findChild<TtdResultsWindow*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(results_, nullptr);
    }

    KaplanMeierWindow* press_km() {
        results_->km_button->click();
        const auto windows =
            results_->findChildren<KaplanMeierWindow*>(QString(), Qt::FindDirectChildrenOnly);
        return windows.isEmpty() ? nullptr : windows.back();
    }

    test::TempDir dir_;
    std::int64_t cycle_ = 28;
    std::string path_;
    std::unique_ptr<QWidget> root_;
    CurvaApp* app_ = nullptr;
    TtdResultsWindow* results_ = nullptr;
};

TEST_F(KmWindowTest, TheButtonSitsBesideTheExportAndOpensOneWindowPerPress) {
    EXPECT_EQ(results_->km_button->text(), QStringLiteral("📉 Kaplan–Meier"));
    // On the export button's row, to its right.
    results_->layout()->activate();
    EXPECT_EQ(results_->km_button->geometry().center().y(),
              results_->export_button->geometry().center().y());
    EXPECT_GT(results_->km_button->x(), results_->export_button->x());
    KaplanMeierWindow* first = press_km();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(press_km(), first);
    EXPECT_EQ(results_->findChildren<KaplanMeierWindow*>().size(), 2);
}

TEST_F(KmWindowTest, OpensWholeOnTheScreenWithItsButtonsInView) {
    KaplanMeierWindow* window = press_km();
    ASSERT_NE(window, nullptr);
    expect_whole_on_screen(*window);
    // 950 pixels do not fit the laptop screen: the window takes its height.
    EXPECT_EQ(window->width(), 1000);
    EXPECT_EQ(window->frameGeometry().height(), window->screen()->availableGeometry().height());
}

TEST_F(KmWindowTest, ShowsTheCountsTheMedianAndTheSweep) {
    KaplanMeierWindow* window = press_km();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kaplan–Meier (gap=10)"));
    EXPECT_EQ(window->counts_label->text(),
              QStringLiteral("Pazienti: 2 · Eventi: 1 · Censurati: 1 · Esclusi (senza date): 1"));
    EXPECT_TRUE(window->note_label->isHidden()) << "B is censored";
    EXPECT_EQ(window->median_label->text(),
              QStringLiteral("Mediana TTD: 2.9 mesi (IC 95%: 2.9–n.r.)"));

    EXPECT_EQ(window->gap_field->text(), QStringLiteral("0, 30, 60, 90, 180"));
    EXPECT_EQ(window->sweep_view->horizontalHeaderItem(4)->text(), QStringLiteral("IC 95%"));
    // The run's own gap joins the list.
    EXPECT_THAT(column_texts(*window->sweep_view, 0),
                ElementsAre("0", "10", "30", "60", "90", "180"));
    // Gap 10: S is 1/2 from A's end on; B is censored.
    EXPECT_EQ(window->sweep_view->item(1, 3)->text(), QStringLiteral("2.9"));
    EXPECT_EQ(window->sweep_view->item(1, 5)->text(), QStringLiteral("50.0%"));
}

TEST_F(KmWindowTest, SaysSoWhenTheCloseLeavesNobodyCensored) {
    // Closed in 2027, long after B's last dispensing plus the gap: both ended.
    scripted_.answer_prompt("10");
    scripted_.fill_modal([](QDialog& dialog) {
        auto& date = dynamic_cast<DateDialog&>(dialog);
        date.e_day->setText(QStringLiteral("1"));
        date.e_month->setText(QStringLiteral("1"));
        date.e_year->setText(QStringLiteral("2027"));
        return true;
    });
    scripted_.answer_prompt("28");
    app_->prepara_per_TTD();
    const auto runs = root_->findChildren<TtdResultsWindow*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(runs.size(), 2);
    results_ = runs.back();
    KaplanMeierWindow* window = press_km();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->counts_label->text(),
              QStringLiteral("Pazienti: 2 · Eventi: 2 · Censurati: 0 · Esclusi (senza date): 1"));
    EXPECT_FALSE(window->note_label->isHidden());
    EXPECT_EQ(window->note_label->text(),
              QStringLiteral("Nessun paziente censurato: la data di chiusura cade dopo l'ultima "
                             "dispensazione più il gap di ogni paziente, quindi tutti risultano "
                             "interrotti."));
}

TEST_F(KmWindowTest, AtRiskRowStaysUnderTheTicksWhenPannedOrZoomed) {
    KaplanMeierWindow* window = press_km();
    ASSERT_NE(window, nullptr);
    QCustomPlot* plot = window->canvas->plot();
    QCPAxis* at_risk = window->at_risk_axis;
    EXPECT_EQ(at_risk->label(), QStringLiteral("N. a rischio"));
    EXPECT_EQ(plot->xAxis->label(), QStringLiteral("Mesi dalla prima dispensazione"));
    EXPECT_EQ(plot->yAxis->label(), QStringLiteral("Probabilità di persistenza"));

    const auto check = [&](const char* when, const std::vector<QString>& ticks,
                           const std::vector<QString>& counts) {
        SCOPED_TRACE(when);
        plot->replot();
        EXPECT_EQ(at_risk->range(), plot->xAxis->range());
        EXPECT_EQ(at_risk->tickVector(), plot->xAxis->tickVector());
        const auto tick_labels = plot->xAxis->tickVectorLabels();
        const auto count_labels = at_risk->tickVectorLabels();
        EXPECT_EQ(std::vector<QString>(tick_labels.begin(), tick_labels.end()), ticks);
        EXPECT_EQ(std::vector<QString>(count_labels.begin(), count_labels.end()), counts);
    };
    // Up to month 12, the first mark past B's 6.9 months: A is no longer at risk at 3.
    check("as drawn", {"0", "3", "6", "12"}, {"2", "1", "1", "0"});
    plot->xAxis->setRange(5, 30);  // panned and zoomed
    check("moved", {"6", "12", "24"}, {"1", "0", "0"});
    at_risk->setRange(-1, 4);  // a drag on the row moves the plot as well
    check("dragged", {"0", "3"}, {"2", "1"});
}

TEST_F(KmWindowTest, CtrlSExportsAndEscClosesTheWindow) {
    QPointer<KaplanMeierWindow> window = press_km();
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const std::string out = dir_.file("km.xlsx").string();
    scripted_.answer_file(out);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Information, "Salvato", "Analisi Kaplan–Meier salvata."));
    QTest::keyClick(window, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_TRUE(results_) << "its TTD results stay";
}

TEST_F(KmWindowTest, ABadGapListIsRefusedAndKeepsTheTable) {
    KaplanMeierWindow* window = press_km();
    ASSERT_NE(window, nullptr);
    window->gap_field->setText(QStringLiteral("0, trenta"));
    window->update_button->click();
    ASSERT_EQ(scripted_.shown().size(), 4u);  // the run's three dialogs, then the refusal
    EXPECT_EQ(scripted_.shown().back().kind, DialogKind::Warning);
    EXPECT_EQ(scripted_.shown().back().title, "Valore non valido");
    EXPECT_THAT(scripted_.shown().back().text, StartsWith("Gap non valido: \"trenta\"."));
    EXPECT_EQ(window->sweep_view->rowCount(), 6);
    EXPECT_EQ(window->sweep().size(), 6u);

    window->gap_field->setText(QStringLiteral("365, 5"));
    window->update_button->click();
    EXPECT_THAT(column_texts(*window->sweep_view, 0), ElementsAre("5", "10", "365"));
    EXPECT_EQ(window->sweep().size(), 3u);
    EXPECT_EQ(scripted_.shown().size(), 4u);
}

TEST_F(KmWindowTest, ExportWritesFourSheetsAndSurvivesAFailedSave) {
    KaplanMeierWindow* window = press_km();
    ASSERT_NE(window, nullptr);
    window->gap_field->setText(QStringLiteral("0"));
    window->update_button->click();

    scripted_.answer_file(dir_.file("manca/km.xlsx").string());
    window->export_button->click();
    EXPECT_EQ(scripted_.shown().back().title, "Errore Salvataggio");
    EXPECT_THAT(scripted_.shown().back().text, StartsWith("Errore durante l'esportazione: "));
    EXPECT_TRUE(window->isVisible());

    const auto file = dir_.file("km.xlsx");
    scripted_.answer_file(file.string());
    window->export_button->click();
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Information, "Salvato", "Analisi Kaplan–Meier salvata."));
    EXPECT_EQ(scripted_.shown()[scripted_.shown().size() - 2].filters,
              "Excel (*.xlsx);;CSV (*.csv)");
    EXPECT_EQ(describe(test::read_sheet(file, 1)).size(), 3u);  // heading and two times
    // The sweep as shown: the gaps typed and the run's own.
    const auto sweep = describe(test::read_sheet(file, 3));
    ASSERT_EQ(sweep.size(), 3u);
    EXPECT_EQ(sweep[1][0], "i:0");
    EXPECT_EQ(sweep[2][0], "i:10");
    const auto parameters = describe(test::read_sheet(file, 4));
    EXPECT_EQ(parameters[1][0], "t:" + path_);
    EXPECT_EQ(parameters[1][1], "d:2026-01-01 00:00:00");
    EXPECT_EQ(parameters[1][3], "r:28.5");

    scripted_.answer_file(std::nullopt);
    window->export_button->click();
}

// Counts of half a million patients at 0, 3 and 6 months on a narrow plot: the labels of the
// row never run together, the row keeps the month axis's ticks, and zoomed in every count shows.
TEST(KmChartRow, WideCountsAtCloseMarksNeverOverlap) {
    KmChart chart;
    chart.step_x = {0, 72};
    chart.step_y = {1, 0.5};
    chart.ticks = {0, 3, 6, 12, 24, 36, 48, 60, 72};
    chart.tick_labels = {"0", "3", "6", "12", "24", "36", "48", "60", "72"};
    chart.at_risk_labels = {"500000", "468754", "439314", "377065", "213101",
                            "89053",  "15800",  "2535",   "433"};
    chart.x_range = {-1, 80};
    QCustomPlot plot;
    plot.resize(700, 400);
    QCPAxis* row = draw_km_chart(plot, chart);

    const auto shown = [&] {
        plot.replot(QCustomPlot::rpImmediateRefresh);
        plot.replot(QCustomPlot::rpImmediateRefresh);  // ticks made for the layout just settled
        EXPECT_EQ(row->tickVector(), plot.xAxis->tickVector());
        const QFontMetricsF metrics(row->tickLabelFont());
        std::vector<QString> texts;
        double last_right = -1e9;
        const auto labels = row->tickVectorLabels();
        for (qsizetype i = 0; i < labels.size(); ++i) {
            if (labels[i].isEmpty())
                continue;
            const double width = metrics.horizontalAdvance(labels[i]);
            const double left = row->coordToPixel(row->tickVector()[i]) - width / 2;
            EXPECT_GT(left, last_right) << labels[i].toStdString() << " runs into the one before";
            last_right = left + width;
            texts.push_back(labels[i]);
        }
        return texts;
    };
    const std::vector<QString> full = shown();
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(full.front(), QStringLiteral("500000"));
    EXPECT_LT(full.size(), chart.ticks.size()) << "some counts left out at this width";
    plot.xAxis->setRange(-0.5, 7);
    EXPECT_THAT(shown(), ElementsAre(QStringLiteral("500000"), QStringLiteral("468754"),
                                     QStringLiteral("439314")));
}

}  // namespace
}  // namespace rwd
