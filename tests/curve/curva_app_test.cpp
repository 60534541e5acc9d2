/*
 * Drives the enrollment curve tool as a user would, by clicks, scripted dialog answers and mouse
 * moves, and compares what the plot then holds with the chart geometry computed again from the
 * same workbook. Tables are written to workbooks in a temporary folder, the tool loads them, and
 * expected_chart takes the same file through reading, date conversion and ordering. Dialog answers
 * are queued before the click that opens the dialog, and the list of dialogs shown grows through a
 * test, so later checks index into it. Pixel positions hold only for the last layout, hence the
 * replots before hovering.
 */
#include "curve/curva_app.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>

#include "common/data/path.h"
#include "common/data/table_text.h"
#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "common/ui/chart_area.h"
#include "common/ui/date_dialog_answer.h"
#include "common/ui/demo_halves.h"
#include "common/ui/dialogs_fixture.h"
#include "common/ui/tool_context_fixture.h"
#include "common/ui/whole_on_screen.h"
#include "curve/chart_detail.h"
#include "curve/chart_items.h"
#include "curve/enrollment_chart.h"
#include "curve/enrollment_plot.h"
#include "curve/enrollment_view.h"
#include "curve/marker_runs.h"
#include "curve/reduced_picture.h"
#include "curve/segment_hover.h"
#include "curve/span_table.h"
#include "suite/launcher.h"
#include "suite/suite_state.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
const Cell kNone;

Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

std::string text_of(const QLabel* label) {
    return label->text().toStdString();
}

std::string role_of(const QWidget* widget) {
    return widget->property("rwdRole").toString().toStdString();
}

// x and y of a plottable, NaN breaks kept, for comparison with ChartPoints.
std::vector<std::string> data_of(const QCPAbstractPlottable* plottable) {
    std::vector<std::string> out;
    // Numbers become text with six decimals, so values count as equal when they agree that far; on
    // a date axis the last decimal is under a tenth of a second (0.0864 s). A point whose x is NaN
    // is a break in the line and becomes "nan" whatever its y is, because NaN never equals itself
    // and would fail a direct comparison.
    const auto add = [&out](double x, double y) {
        out.push_back(std::isnan(x) ? "nan" : std::to_string(x) + "," + std::to_string(y));
    };
    // Curves and graphs keep their points in containers of different types, hence the two
    // branches. Null or another kind of plottable matches neither cast and gives an empty list.
    if (const auto* curve = dynamic_cast<const QCPCurve*>(plottable)) {
        for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
            add(it->key, it->value);
    } else if (const auto* graph = dynamic_cast<const QCPGraph*>(plottable)) {
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
            add(it->key, it->value);
    }
    return out;
}

std::vector<std::string> data_of(const ChartPoints& points) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < points.x.size(); ++i) {
        out.push_back(std::isnan(points.x[i])
                          ? "nan"
                          : std::to_string(points.x[i]) + "," + std::to_string(points.y[i]));
    }
    return out;
}

std::vector<std::string> marks_text(const std::vector<GapMark>& marks) {
    std::vector<std::string> out;
    for (const GapMark& m : marks) {
        out.push_back(std::to_string(m.position) + ": X at " + std::to_string(m.cross_y) + ", " +
                      m.excess + " at " + std::to_string(m.excess_y));
    }
    return out;
}

// Holds what the axis worked out at the last replot; after a change of range or size the plot must
// be replotted first.
std::vector<std::string> labels_of(const QCPAxis* axis) {
    std::vector<std::string> out;
    for (const QString& label : axis->tickVectorLabels())
        out.push_back(label.toStdString());
    return out;
}

// P1: gaps of 28 and 29 days; P2 one dispensing; P3 two on one day, then 91 days;
// a row without a code widens the date range.
Table cohort() {
    // P2's date is text, read day first as 1 March 2024. The spans of P1, P2 and P3 are 57, 0 and
    // 91 days. The latest date, 3 July 2024, comes from the row without a code, so it moves the
    // projection without adding a patient.
    return table_of({"code", "dos", "mg"}, {
                                               {"P1", day(2024, 1, 1), 1},
                                               {"P1", day(2024, 1, 29), 1},
                                               {"P1", day(2024, 2, 27), 1},
                                               {"P2", "01/03/2024", 1},
                                               {"P3", day(2024, 1, 10), 1},
                                               {"P3", day(2024, 1, 10), 1},
                                               {"P3", day(2024, 4, 10), 1},
                                               {kNone, day(2024, 7, 3), 1},
                                           });
}

// app_ belongs to the window in root_ and is valid only as long as that window is. The tool's
// context refers to cycle_, which is declared before root_ and so outlives the window on
// destruction.
class CurvaAppTest : public DialogsTest {
  protected:
    void SetUp() override { open_tool(); }

    // A new tool window with a new tool on it, as the launcher makes them.
    void open_tool() {
        // Assigning root_ destroys the previous window with its tool, so a test that still needs
        // the earlier tool must move root_ away first.
        root_ = std::make_unique<QWidget>();
        root_->resize(1300, 900);
        app_ = new CurvaApp(root_.get(), context_reading(cycle_));
        root_->show();
    }

    std::string workbook(const std::string& name, const Table& table) {
        const std::string path = dir_.file(name).string();
        write_workbook(path, table);
        return path;
    }

    // What the drawing of this workbook must show.
    EnrollmentChart expected_chart(const std::string& path, std::int64_t threshold = 28) {
        // Goes through the load's steps apart from the tool. convert_dos_strict changes the table
        // in place, so it must come before span_order and enrollment_chart, which work on the
        // converted dates. The default threshold of 28 is the one a new tool starts with.
        Table df = read_workbook(path);
        convert_dos_strict(df);
        return enrollment_chart(df, span_order(df), threshold);
    }

    QPushButton* button(const QString& text) {
        for (QPushButton* b : root_->findChildren<QPushButton*>()) {
            if (b->text() == text)
                return b;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    QCPAbstractPlottable* plottable(const QString& name) {
        QCustomPlot* plot = app_->fig;
        for (int i = 0; i < plot->plottableCount(); ++i) {
            if (plot->plottable(i)->name() == name)
                return plot->plottable(i);
        }
        return nullptr;
    }

    // Items come in the order the plot holds them; the picture test relies on it to tell the runs
    // of the last dates from those of the spans.
    template <typename Item>
    std::vector<Item*> items() {
        std::vector<Item*> out;
        for (int i = 0; i < app_->fig->itemCount(); ++i) {
            if (auto* item = dynamic_cast<Item*>(app_->fig->item(i)))
                out.push_back(item);
        }
        return out;
    }

    // The answer is queued first because the click runs the prompt through to its end before it
    // returns. nullopt stands for a cancelled prompt, which leaves the threshold alone.
    void set_threshold(std::optional<std::string> typed) {
        scripted_.answer_prompt(std::move(typed));
        button(QStringLiteral("Imposta Soglia"))->click();
    }

    // The timelines of the patients at `positions`, drawn in full.
    void expect_detail(const EnrollmentChart& chart, PositionRange positions) {
        // Detail and picture exclude each other: with a detail range there is no picture and the
        // image item holds a null image. The geometry for just these positions is computed again
        // with chart_detail, so the check serves a whole small cohort as well as a zoomed part of
        // a large one.
        ASSERT_NE(app_->view(), nullptr);
        EXPECT_EQ(app_->view()->detail(), positions);
        EXPECT_EQ(app_->view()->picture(), nullptr);
        const ChartDetail detail = chart_detail(chart, positions);
        EXPECT_EQ(data_of(plottable(kLeadInName)), data_of(detail.lead_ins));
        // Segments are split by colour, one curve for each; curve c must hold the points of
        // segments[c] and be drawn in entry c of the palette.
        for (std::size_t c = 0; c < detail.segments.size(); ++c) {
            const auto* curve = plottable(QString::fromLatin1(kSegmentsName).arg(c));
            ASSERT_NE(curve, nullptr) << c;
            EXPECT_EQ(data_of(curve), data_of(detail.segments[c])) << c;
            EXPECT_EQ(curve->pen().color(), QColor::fromRgb(kTableau20[c]));
        }
        const auto marks = items<GapMarksItem>();
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks_text(marks[0]->marks()), marks_text(detail.gap_marks));
        ASSERT_EQ(items<ReducedSegmentsItem>().size(), 1u);
        EXPECT_TRUE(items<ReducedSegmentsItem>()[0]->image().isNull());
    }

    void expect_drawn(const EnrollmentChart& chart) {
        QCustomPlot* plot = app_->fig;
        // Position ranges stop before their second number, so this covers the whole cohort: {0, 3}
        // for the three patients of cohort().
        expect_detail(chart, {0, chart.codes.size()});
        EXPECT_EQ(data_of(plottable(kLastDatesName)), data_of(chart.last_dates));
        EXPECT_EQ(data_of(plottable(kEnrollmentCurveName)), data_of(chart.enrollment_curve));
        const QCPAbstractPlottable* spans = plottable(kSpansName);
        EXPECT_EQ(data_of(spans), data_of(chart.spans));
        EXPECT_EQ(spans->valueAxis(), app_->ax2);
        // The lead-ins, last dates, enrollment curve and spans make four; the curves of the
        // segments are the other 20.
        EXPECT_EQ(plot->plottableCount(), 24);

        EXPECT_EQ(items<GapMarksItem>().at(0)->colour(), QColor(Qt::red));

        const auto boxes = items<BoxedTextItem>();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->text().toStdString(), chart.threshold_text);
        EXPECT_EQ(boxes[0]->position->coords(), QPointF(0.8, 0.98));

        // The data ranges with room around them for the marks at their limits.
        EXPECT_LE(plot->yAxis->range().lower, chart.date_range.lo);
        EXPECT_GT(plot->yAxis->range().upper, chart.date_range.hi);
        EXPECT_LT(plot->xAxis->range().lower, chart.position_range.lo);
        EXPECT_GT(plot->xAxis->range().upper, chart.position_range.hi);
        // Unlike the two main axes, the span axis takes the computed limits as they are, without a
        // margin.
        EXPECT_EQ(app_->ax2->range(), QCPRange(chart.span_range.lo, chart.span_range.hi));
        std::vector<std::string> date_labels;
        for (const AxisTick& t : chart.date_ticks)
            date_labels.push_back(t.label);
        EXPECT_EQ(labels_of(plot->yAxis), date_labels);
        EXPECT_EQ(labels_of(plot->xAxis), chart.codes);
        EXPECT_EQ(plot->yAxis->label(), QStringLiteral("Date (dos)"));
        EXPECT_EQ(app_->ax2->label(), QStringLiteral("dmaxT - dminT (giorni)"));
        EXPECT_FALSE(plot->legend->visible());
        EXPECT_EQ(text_of(app_->lbl_projection), chart.projection);
    }

    // The pixel of a chart point.
    QPointF pixel(double position, double days) {
        // Uses the axes' present ranges and rectangle, so a load, zoom or resize needs a replot
        // before the result can be trusted to match the drawing.
        return {app_->fig->xAxis->coordToPixel(position), app_->fig->yAxis->coordToPixel(days)};
    }

    void hover(QPointF at) {
        // No button is held, so the plot takes the move as a hover and not a drag. sendEvent
        // delivers it before returning, so the text shown can be checked on the next line.
        QMouseEvent move(QEvent::MouseMove, at, app_->fig->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(app_->fig, &move);
    }

    test::TempDir dir_;
    std::int64_t cycle_ = 28;
    std::unique_ptr<QWidget> root_;
    CurvaApp* app_ = nullptr;
};

TEST_F(CurvaAppTest, StartsEmptyWithItsControls) {
    EXPECT_EQ(text_of(app_->lbl_threshold), "Soglia X: 28 gg");
    EXPECT_EQ(text_of(app_->lbl_projection), "Max DOS + Soglia: N/D");
    EXPECT_EQ(role_of(app_->lbl_projection), "info");
    EXPECT_EQ(text_of(app_->lbl_info), "Carica un file per iniziare");
    EXPECT_EQ(role_of(app_->lbl_info), "light");
    EXPECT_TRUE(app_->lbl_info->property("rwdInverse").toBool());
    EXPECT_TRUE(app_->lbl_info->wordWrap());
    const struct {
        const char* text;
        const char* role;
    } buttons[] = {{"📂 Carica Excel", "primary"},
                   {"Imposta Soglia", "secondary"},
                   {"Prepara per TTD", "success"}};
    for (const auto& b : buttons)
        EXPECT_EQ(role_of(button(QString::fromUtf8(b.text))), b.role);
    EXPECT_FALSE(app_->df());
    EXPECT_FALSE(app_->agg_df());
    EXPECT_EQ(app_->codes().size(), 0u);
    EXPECT_EQ(app_->threshold(), 28);
    EXPECT_EQ(app_->cursor(), nullptr);
    EXPECT_EQ(app_->fig->plottableCount(), 0);
    EXPECT_TRUE(app_->ax2->visible());
    // Ten by eight inches at the screen's logical resolution: 960 × 768 at 96 dpi.
    EXPECT_EQ(app_->canvas->figure_size(), QSize(std::lround(10.0 * app_->canvas->logicalDpiX()),
                                                 std::lround(8.0 * app_->canvas->logicalDpiY())));
    EXPECT_GT(app_->main_area->width(), app_->sidebar->width());
}

TEST_F(CurvaAppTest, LoadingDrawsWhatTheChartGeometryComputed) {
    const std::string path = workbook("coorte.xlsx", cohort());
    scripted_.answer_file(path);
    button(QStringLiteral("📂 Carica Excel"))->click();
    EXPECT_THAT(scripted_.shown(),
                ElementsAre(WasShown(DialogKind::OpenFile, "Seleziona file Excel")));
    EXPECT_EQ(scripted_.shown()[0].filters,
              "Excel o CSV (*.xlsx *.xls *.csv *.txt);;Excel files (*.xlsx *.xls);;File CSV o TXT "
              "(*.csv *.txt)");

    EXPECT_EQ(text_of(app_->lbl_info), "File caricato:\ncoorte.xlsx");
    ASSERT_TRUE(app_->agg_df());
    // The patients come in the order of their first dates, 1 January, 10 January and 1 March; the
    // row without a code adds none.
    EXPECT_EQ(describe(app_->codes()), (std::vector<std::string>{"t:P1", "t:P3", "t:P2"}));
    EXPECT_EQ(app_->df()->row_count(), 8u);
    // Row 3 is P2's text date: the load has turned it into a real date.
    EXPECT_EQ(app_->df()->column("dos").kind(3), Kind::DateTime);
    const EnrollmentChart chart = expected_chart(path);
    // Of the gaps of 0, 28, 29 and 91 days only the last two exceed 28; a gap equal to the
    // threshold does not count.
    ASSERT_EQ(chart.gap_ends.size(), 2u);
    expect_drawn(chart);
    // The latest date of all rows, 3 July 2024, plus 28 days.
    EXPECT_EQ(text_of(app_->lbl_projection), "Max DOS + Soglia:\n31/07/2024");
    EXPECT_NE(app_->cursor(), nullptr);

    scripted_.answer_file(std::nullopt);
    button(QStringLiteral("📂 Carica Excel"))->click();
    EXPECT_EQ(scripted_.shown().size(), 2u);
    EXPECT_EQ(text_of(app_->lbl_info), "File caricato:\ncoorte.xlsx");
}

// The demo's two halves, a workbook and a CSV picked together, draw what the whole demo
// draws; the label names the set.
TEST_F(CurvaAppTest, ASetOfFilesDrawsWhatOneFileHoldingAllRowsDraws) {
    const test::DemoHalves demo = test::write_demo_halves(dir_.file(""));
    scripted_.answer_files(demo.set());
    button(QStringLiteral("📂 Carica Excel"))->click();
    ASSERT_EQ(scripted_.shown().size(), 1u);
    EXPECT_TRUE(scripted_.shown()[0].several);
    EXPECT_EQ(text_of(app_->lbl_info), "File caricato:\n1_gennaio.xlsx + 1 file");

    CurvaApp* const from_set = app_;
    // Moving the window out of root_ keeps the first tool alive while open_tool builds the second.
    const auto kept_open = std::move(root_);
    open_tool();
    app_->load_file_from_path(demo.whole);
    ASSERT_TRUE(from_set->agg_df());
    EXPECT_EQ(from_set->df()->row_count(), app_->df()->row_count());
    EXPECT_EQ(table_text(*from_set->agg_df()), table_text(*app_->agg_df()));
    EXPECT_EQ(text_of(from_set->lbl_projection), text_of(app_->lbl_projection));
    ASSERT_EQ(from_set->fig->plottableCount(), app_->fig->plottableCount());
    for (int i = 0; i < app_->fig->plottableCount(); ++i)
        EXPECT_EQ(data_of(from_set->fig->plottable(i)), data_of(app_->fig->plottable(i))) << i;
    EXPECT_EQ(labels_of(from_set->fig->xAxis), labels_of(app_->fig->xAxis));
    // Keeps the comparisons above from passing on two empty charts.
    EXPECT_GT(from_set->fig->xAxis->tickVectorLabels().size(), 10);
}

// A set that cannot be read whole names the file that failed and leaves the tool as it was.
TEST_F(CurvaAppTest, ASetWithAFileThatFailsKeepsWhatWasLoaded) {
    const std::string good = workbook("coorte.xlsx", cohort());
    const std::string other = dir_.file("listino.csv").string();
    // Its columns share no name with the first file's code, dos and mg, which is what stops the
    // set.
    std::ofstream(other) << "farmaco;prezzo\nDRUG_A;12,5\n";
    app_->load_file_from_path(good);
    const EnrollmentChart drawn = expected_chart(good);
    // The readable file comes first, so the failure concerns the second one, and still nothing of
    // the set may replace the data loaded before.
    scripted_.answer_files({good, other});
    button(QStringLiteral("📂 Carica Excel"))->click();
    ASSERT_EQ(scripted_.shown().size(), 2u);
    EXPECT_THAT(scripted_.shown()[1],
                WasShown(DialogKind::Error, "Errore",
                         "Errore lettura file: listino.csv non ha nessuna colonna in comune con "
                         "il primo file: non è un estratto della stessa coorte"));
    EXPECT_EQ(text_of(app_->lbl_info), "File caricato:\ncoorte.xlsx");
    EXPECT_EQ(app_->df()->row_count(), 8u);
    expect_drawn(drawn);
}

TEST_F(CurvaAppTest, ThresholdBeforeALoadOnlyRelabels) {
    set_threshold("35");
    EXPECT_THAT(scripted_.shown(),
                ElementsAre(WasShown(DialogKind::Integer, "Imposta soglia",
                                     "Inserisci valore limite per X (giorni):")));
    EXPECT_EQ(scripted_.shown()[0].initial, "28");
    EXPECT_EQ(text_of(app_->lbl_threshold), "Soglia X: 35 gg");
    EXPECT_EQ(text_of(app_->lbl_projection), "Max DOS + Soglia: N/D");
    EXPECT_EQ(app_->fig->plottableCount(), 0);
    EXPECT_EQ(app_->cursor(), nullptr);

    set_threshold(std::nullopt);
    EXPECT_EQ(scripted_.shown()[1].initial, "35");
    EXPECT_EQ(app_->threshold(), 35);

    // The prompt's minimum is 1: 0 is refused and asked again.
    scripted_.answer_prompt("0");
    // Queued after the 0, so it answers the second prompt. The two prompts and the warning between
    // them bring the boxes shown from 2 to 5, with the warning at index 3.
    set_threshold("1");
    ASSERT_EQ(scripted_.shown().size(), 5u);
    EXPECT_EQ(scripted_.shown()[3].kind, DialogKind::Warning);
    EXPECT_EQ(scripted_.shown()[3].title, "Valore troppo piccolo");
    EXPECT_EQ(app_->threshold(), 1);
    EXPECT_EQ(text_of(app_->lbl_threshold), "Soglia X: 1 gg");
}

TEST_F(CurvaAppTest, ThresholdAfterALoadRedrawsWithTheNewMarks) {
    const std::string path = workbook("coorte.xlsx", cohort());
    app_->load_file_from_path(path);
    // A QPointer turns null when its object is deleted, which is how the test sees that a redraw
    // discards the earlier hover.
    QPointer<SegmentHover> first_cursor = app_->cursor();
    set_threshold("29");
    EXPECT_EQ(scripted_.shown()[0].initial, "28");
    EXPECT_EQ(text_of(app_->lbl_threshold), "Soglia X: 29 gg");
    const EnrollmentChart chart = expected_chart(path, 29);
    ASSERT_EQ(chart.gap_ends.size(), 1u);  // the 29-day gap is no longer longer
    expect_drawn(chart);
    EXPECT_EQ(text_of(app_->lbl_projection), "Max DOS + Soglia:\n01/08/2024");
    EXPECT_TRUE(first_cursor.isNull());
    EXPECT_NE(app_->cursor(), nullptr);
}

TEST_F(CurvaAppTest, HoverAnswersOnTheSegmentsOfTheLatestDrawingOnly) {
    app_->load_file_from_path(workbook("coorte.xlsx", cohort()));
    app_->fig->replot();
    const double jan15 = chart_days(*DateTime::from_parts(2024, 1, 15));
    const double feb15 = chart_days(*DateTime::from_parts(2024, 2, 15));
    const double mar1 = chart_days(*DateTime::from_parts(2024, 3, 1));

    hover(pixel(0, jan15));
    EXPECT_EQ(app_->cursor()->shown().toStdString(),
              "Code: P1\nStart: 2024-01-01\nEnd: 2024-01-29");
    hover(pixel(0, feb15));
    EXPECT_EQ(app_->cursor()->shown().toStdString(),
              "Code: P1\nStart: 2024-01-29\nEnd: 2024-02-27");
    // P2's lead-in, its marker and the empty space answer nothing.
    for (const QPointF at : {pixel(2, jan15), pixel(2, mar1), pixel(0.5, jan15)}) {
        hover(at);
        EXPECT_EQ(app_->cursor()->shown(), QString());
    }
    // The curve's position 1 answers with P3's same-day segment at its start.
    EXPECT_EQ(
        app_->cursor()->annotation_at(pixel(1, chart_days(*DateTime::from_parts(2024, 1, 10)))),
        "Code: P3\nStart: 2024-01-10\nEnd: 2024-01-10");

    QPointer<SegmentHover> earlier = app_->cursor();
    // Puts an annotation on the plot first, so that the count below has something to find if the
    // redraw left it behind.
    hover(pixel(0, jan15));
    set_threshold("30");
    EXPECT_TRUE(earlier.isNull());
    int annotations = 0;
    for (int i = 0; i < app_->fig->itemCount(); ++i)
        annotations += dynamic_cast<QCPItemText*>(app_->fig->item(i)) != nullptr;
    EXPECT_EQ(annotations, 0);  // the earlier drawing's annotation went with it
    app_->fig->replot();
    hover(pixel(0, feb15));
    EXPECT_EQ(app_->cursor()->shown().toStdString(),
              "Code: P1\nStart: 2024-01-29\nEnd: 2024-02-27");
}

TEST_F(CurvaAppTest, EachKindOfFailedLoadKeepsWhatWasDoneBeforeIt) {
    // Each of these tables has two rows, against the eight rows and three patients of cohort(), so
    // a row count tells which file a table in the tool came from.
    const Table no_code = table_of({"dos"}, {{day(2023, 5, 1)}, {day(2023, 6, 1)}});
    const Table no_dos = table_of({"code"}, {{"Q1"}, {"Q2"}});
    const Table bad_date = table_of({"code", "dos"}, {{"Q1", day(2023, 5, 1)}, {"Q2", "domani"}});
    const Table undated = table_of({"code", "dos"}, {{"Q1", kNone}, {"Q2", kNone}});
    const std::string garbage = dir_.file("rotto.xlsx").string();
    std::ofstream(garbage) << "non è un file xlsx";
    // How far a load gets before it fails, in order, so that >= reads as "at least this far".
    // Reading replaces df, conversion is followed by the new file label, and the reduction
    // replaces agg_df and the codes; the drawing comes after all of them.
    enum Reached { Nothing, Read, Converted, Reduced };
    const struct {
        std::string path;
        Reached reached;
    } cases[] = {
        {dir_.file("assente.xlsx").string(), Nothing},
        {garbage, Nothing},
        {workbook("senza_dos.xlsx", no_dos), Read},
        {workbook("data.xlsx", bad_date), Read},
        {workbook("senza_code.xlsx", no_code), Converted},
        {workbook("senza_date.xlsx", undated), Reduced},
    };
    const std::string good = workbook("coorte.xlsx", cohort());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        open_tool();
        CurvaApp* app = app_;
        app->load_file_from_path(good);
        const EnrollmentChart drawn = expected_chart(good);
        const SegmentHover* cursor = app->cursor();
        const std::size_t boxes = scripted_.shown().size();

        app->load_file_from_path(c.path);
        ASSERT_EQ(scripted_.shown().size(), boxes + 1);
        EXPECT_EQ(scripted_.shown().back().kind, DialogKind::Error);
        EXPECT_EQ(scripted_.shown().back().title, "Errore");
        EXPECT_THAT(scripted_.shown().back().text, StartsWith("Errore lettura file: "));
        EXPECT_EQ(scripted_.shown().back().parent, root_.get());

        EXPECT_EQ(app->df()->row_count(), c.reached >= Read ? 2u : 8u);
        EXPECT_EQ(text_of(app->lbl_info), c.reached >= Converted
                                              ? "File caricato:\n" + base_name(c.path)
                                              : "File caricato:\ncoorte.xlsx");
        EXPECT_EQ(app->agg_df()->row_count(), c.reached >= Reduced ? 2u : 3u);
        EXPECT_EQ(app->codes().size(), app->agg_df()->row_count());
        // The chart stays as it was, hover included.
        expect_drawn(drawn);
        // The same object, not just an equal one: a failed load must not rebuild the hover.
        EXPECT_EQ(app->cursor(), cursor);

        // A later threshold change never fails uncaught, whatever the mix left behind.
        set_threshold("28");
        EXPECT_EQ(text_of(app->lbl_threshold), "Soglia X: 28 gg");
    }
}

TEST_F(CurvaAppTest, AFirstLoadThatStopsBeforeTheReductionLeavesNothingToRedraw) {
    app_->load_file_from_path(workbook("senza_code.xlsx", table_of({"dos"}, {{day(2024, 1, 1)}})));
    ASSERT_EQ(scripted_.shown().size(), 1u);
    EXPECT_TRUE(app_->df());
    EXPECT_FALSE(app_->agg_df());
    // The redraw that follows has no span table: it fails outside any box, the chart stays.
    set_threshold("40");
    EXPECT_EQ(text_of(app_->lbl_threshold), "Soglia X: 40 gg");
    EXPECT_EQ(text_of(app_->lbl_projection), "Max DOS + Soglia: N/D");
    EXPECT_EQ(app_->fig->plottableCount(), 0);
    button(QStringLiteral("Prepara per TTD"))->click();
    EXPECT_EQ(scripted_.shown().back().title, "Attenzione");
}

TEST_F(CurvaAppTest, OverlappingGapMarksWaitForAZoom) {
    // 400 patients with the same 60-day gap: their marks would pile up side by side.
    std::vector<std::vector<Cell>> rows;
    // From 1 January to 1 March 2024 is 31 + 29 = 60 days, above the threshold of 28, so each
    // patient has exactly one mark.
    for (int p = 0; p < 400; ++p) {
        const std::string code = fmt::format("Q{}", 1000 + p);
        rows.push_back({code, day(2024, 1, 1)});
        rows.push_back({code, day(2024, 3, 1)});
    }
    app_->load_file_from_path(workbook("fitta.xlsx", table_of({"code", "dos"}, rows)));
    app_->fig->replot();
    const auto* marks = items<GapMarksItem>().at(0);
    EXPECT_EQ(marks->marks().size(), 400u);
    // marks() lists all the marks the item was given, drawn() counts those the last replot had
    // room to paint.
    EXPECT_GT(marks->drawn(), 0u);
    EXPECT_LT(marks->drawn(), 100u);

    // Positions 100, 101 and 102 lie in this range, far enough apart that each one's mark is
    // drawn.
    app_->fig->xAxis->setRange(99.5, 102.5);
    app_->fig->replot();
    EXPECT_EQ(marks->drawn(), 3u);
}

// 3,000 patients an hour apart, each with gaps of 60 and 30 days.
Table crowd() {
    std::vector<std::vector<Cell>> rows;
    const DateTime start = *DateTime::from_parts(2022, 1, 1);
    // p / 24.0 days is an hour per patient, so the first dates all differ and the patient at
    // position p has the code Q followed by 10000 + p. The gaps of 60 and 30 days both exceed 28,
    // which makes 6,000 marks in all.
    for (int p = 0; p < 3000; ++p) {
        const std::string code = fmt::format("Q{}", 10000 + p);
        const DateTime first = *start.plus_days(p / 24.0);
        for (const double d : {0.0, 60.0, 90.0})
            rows.push_back({code, Cell(*first.plus_days(d))});
    }
    return table_of({"code", "dos"}, rows);
}

TEST_F(CurvaAppTest, MorePatientsThanPixelColumnsDrawAPictureUntilZoomedIn) {
    const std::string path = workbook("folla.xlsx", crowd());
    app_->load_file_from_path(path);
    const EnrollmentChart chart = expected_chart(path);
    QCustomPlot* plot = app_->fig;
    const QRect rect = plot->axisRect()->rect();
    // More patients than pixel columns is what brings the picture in place of the timelines, so
    // the rest of the test depends on this.
    ASSERT_LT(rect.width(), 3000);

    // Home: a picture of the plot's size instead of the timelines.
    const ReducedPicture* picture = app_->view()->picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(app_->view()->detail(), std::nullopt);
    EXPECT_EQ(picture->view.columns, static_cast<std::size_t>(rect.width()));
    EXPECT_EQ(picture->view.rows, static_cast<std::size_t>(rect.height()));
    for (std::size_t c = 0; c < kTableau20.size(); ++c)
        EXPECT_THAT(data_of(plottable(QString::fromLatin1(kSegmentsName).arg(c))), IsEmpty()) << c;
    EXPECT_THAT(data_of(plottable(kLeadInName)), IsEmpty());  // in the picture
    const auto* image = items<ReducedSegmentsItem>().at(0);
    EXPECT_EQ(image->image().size(), rect.size());
    const auto* marks = items<GapMarksItem>().at(0);
    EXPECT_EQ(marks_text(marks->marks()), marks_text(picture->gap_marks));
    EXPECT_GT(marks->marks().size(), 0u);
    // The picture thins the marks as well: fewer than the 6,000 gaps of the data, but not none.
    EXPECT_LT(marks->marks().size(), chart.gap_ends.size());
    // The markers of the last dates and of the spans as runs of their pixels.
    const auto marker_items = items<MarkerRunsItem>();
    ASSERT_EQ(marker_items.size(), 2u);
    // The spans share the columns, rows and x range of the picture but have their own scale of
    // days, so their pixels must be worked out against the second axis.
    const PlotView span_view{picture->view.x,
                             {plot->yAxis2->range().lower, plot->yAxis2->range().upper},
                             picture->view.columns,
                             picture->view.rows};
    for (const auto& [name, item, points, view] :
         {std::tuple(kLastDatesName, marker_items[0], chart.last_dates, picture->view),
          std::tuple(kSpansName, marker_items[1], chart.spans, span_view)}) {
        SCOPED_TRACE(name);
        // The plottable is hidden while the runs stand in for it, yet keeps its full data; zooming
        // in further down makes it visible again.
        EXPECT_FALSE(plottable(name)->visible());
        EXPECT_EQ(data_of(plottable(name)), data_of(points));
        EXPECT_FALSE(item->runs().empty());
        EXPECT_EQ(item->runs(), marker_runs(points, view, item->reach()));
    }

    // The hover on the picture names only patients drawn within a pixel of the pointer.
    const std::size_t column = rect.width() / 2;
    // Walks down the middle column of the picture to the first pixel with a segment; the assertion
    // after the loop fails if the column is empty.
    std::size_t row = 0;
    while (row < picture->view.rows && picture->at(column, row) == kNoSegment)
        ++row;
    ASSERT_LT(row, picture->view.rows);
    // Picture indices count from the left and top edges of the axes, where y.hi lies; the added
    // half aims at the middle of the pixel.
    const QPointF at(
        rect.left() + static_cast<double>(column) + 0.5,
        plot->yAxis->coordToPixel(picture->view.y.hi) + static_cast<double>(row) + 0.5);
    hover(at);
    const std::string shown = app_->cursor()->shown().toStdString();
    ASSERT_THAT(shown, StartsWith("Code: Q"));
    EXPECT_THAT(shown, ::testing::HasSubstr(" pazienti: ingrandire per i dettagli"));
    // The hover names two patients with an ellipsis between them. The first code starts after
    // "Code: ", 6 characters; the second after "… ", which is 4 bytes in UTF-8, 3 for the ellipsis
    // and 1 for the space. Each code, such as Q10000, is 6 long.
    for (const std::size_t start : {std::size_t{6}, shown.find("… ") + 4}) {
        const std::string code = shown.substr(start, 6);
        const auto position = static_cast<double>(
            std::find(chart.codes.begin(), chart.codes.end(), code) - chart.codes.begin());
        EXPECT_NEAR(plot->xAxis->coordToPixel(position), at.x(), 1.0) << code;
    }
    hover(QPointF(at.x(), rect.top() + 2));  // above every timeline
    EXPECT_EQ(app_->cursor()->shown(), QString());

    // Zoomed in to twenty patients: every timeline, mark and hover as with a small cohort.
    plot->xAxis->setRange(1099.5, 1119.5);
    plot->replot();
    ASSERT_TRUE(app_->view()->detail());
    // From 1099.5 to 1119.5 are positions 1100 to 1119, written {1100, 1120}. The detail may reach
    // beyond them, as it is drawn with margins for panning, so only containment is asked and the
    // next check uses the range actually drawn.
    EXPECT_TRUE(app_->view()->detail()->contains({1100, 1120}));
    expect_detail(chart, *app_->view()->detail());
    for (const char* name : {kLastDatesName, kSpansName})
        EXPECT_TRUE(plottable(name)->visible()) << name;
    // The runs are emptied as the plottables return, or each marker would be drawn twice.
    for (const MarkerRunsItem* item : marker_items)
        EXPECT_THAT(item->runs(), IsEmpty());
    const DateTime first = *DateTime::from_parts(2022, 1, 1);
    // 1105 hours are 46 days and 1 hour: the patient starts on 16 February 2022 at 01:00. Thirty
    // days later is the middle of the first segment, which ends after 60 days on 17 April.
    const DateTime patient = *first.plus_days(1105 / 24.0);
    hover(pixel(1105, chart_days(patient) + 30));
    EXPECT_EQ(app_->cursor()->shown().toStdString(),
              "Code: Q11105\nStart: " + patient.format("%Y-%m-%d") +
                  "\nEnd: " + patient.plus_days(60)->format("%Y-%m-%d"));
    // Both marks of each patient in view, and perhaps a neighbour's text at the edges.
    EXPECT_GE(items<GapMarksItem>().at(0)->drawn(), 40u);

    // A pan within the margins keeps the detail; zoomed out again, the picture comes back.
    const std::optional<PositionRange> drawn = app_->view()->detail();
    plot->xAxis->moveRange(5);
    plot->replot();
    EXPECT_EQ(app_->view()->detail(), drawn);
    plot->xAxis->setRange(-10, 3010);
    plot->replot();
    EXPECT_EQ(app_->view()->detail(), std::nullopt);
    ASSERT_NE(app_->view()->picture(), nullptr);
    EXPECT_FALSE(items<ReducedSegmentsItem>().at(0)->image().isNull());
}

TEST_F(CurvaAppTest, AResizeDrawsThePictureAgainForTheNewPixels) {
    app_->load_file_from_path(workbook("folla.xlsx", crowd()));
    QCustomPlot* plot = app_->fig;
    const QSize before = plot->axisRect()->rect().size();
    ASSERT_NE(app_->view()->picture(), nullptr);
    root_->resize(1000, 700);
    // Delivers the resize to the layout, so that the replot draws for the new size and the picture
    // has to be made again.
    QApplication::processEvents();
    plot->replot();
    const QSize after = plot->axisRect()->rect().size();
    // Without a change of size the comparisons below would prove nothing.
    ASSERT_NE(after, before);
    const ReducedPicture* picture = app_->view()->picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->view.columns, static_cast<std::size_t>(after.width()));
    EXPECT_EQ(picture->view.rows, static_cast<std::size_t>(after.height()));
    EXPECT_EQ(items<ReducedSegmentsItem>().at(0)->image().size(), after);
}

TEST_F(CurvaAppTest, PreparaPerTTDWantsASpanTableFirst) {
    button(QStringLiteral("Prepara per TTD"))->click();
    EXPECT_THAT(scripted_.shown(),
                ElementsAre(WasShown(DialogKind::Warning, "Attenzione",
                                     "Carica prima un file ed elabora i dati.")));
    app_->load_file_from_path(workbook("coorte.xlsx", cohort()));
    // Cancelling the first prompt ends the run there, so no further dialog needs an answer.
    scripted_.answer_prompt(std::nullopt);
    button(QStringLiteral("Prepara per TTD"))->click();
    EXPECT_THAT(
        scripted_.shown(),
        ElementsAre(
            WasShown(DialogKind::Warning, "Attenzione", "Carica prima un file ed elabora i dati."),
            WasShown(DialogKind::Integer, "Gap TTD", "Inserisci gapTTD in giorni:")));
}

TEST_F(CurvaAppTest, TheLauncherOpensTheToolDrawnWithTheWorkingFile) {
    const std::string path = workbook("coorte.xlsx", cohort());
    const auto entries = launcher_entries();
    const auto entry = std::find_if(entries.begin(), entries.end(), [](const LauncherEntry& e) {
        return e.button_text == "📈 Curve & TTD";
    });
    ASSERT_NE(entry, entries.end());
    ASSERT_TRUE(entry->factory);
    SuiteState state;
    // The working file in the state is what makes the opened window load at once, with no file
    // dialog.
    state.LOADED_FILE_PATHS = {path};
    QWidget* window = open_app(root_.get(), state, entry->factory, entry->window_title, true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Curva Arruolamento"));
    const auto* tool = window->findChild<CurvaApp*>();
    ASSERT_NE(tool, nullptr);
    // The 10 × 8 in figure beside its column does not fit the test screen: the window
    // takes the screen and the chart gives way.
    expect_whole_on_screen(*window);
    EXPECT_EQ(window->frameGeometry().height(), window->screen()->availableGeometry().height());
    EXPECT_GT(tool->canvas->height(), window->height() / 2);
    EXPECT_EQ(text_of(tool->lbl_info), "File caricato:\ncoorte.xlsx");
    EXPECT_EQ(tool->fig->plottableCount(), 24);
    EXPECT_THAT(scripted_.shown(), IsEmpty());

    // A TTD run presets its cycle to the dashboard's cycle length of the moment it asks.
    state.GLOBAL_GCICLO = 35;
    // Three dialogs in turn: the gap, a date typed into the modal window, and the cycle length,
    // whose cancel ends the run. Since the cycle length was set to 35 after the window opened, a
    // preset of 35 shows that it is read when asked for and not when the tool was made.
    scripted_.answer_prompt("0");
    scripted_.fill_modal(type_date("1", "1", "2026"));
    scripted_.answer_prompt(std::nullopt);
    window->findChild<CurvaApp*>()->prepara_per_TTD();
    ASSERT_EQ(scripted_.shown().size(), 3u);
    EXPECT_THAT(scripted_.shown()[2], WasShown(DialogKind::Real, "Lunghezza ciclo",
                                               "Inserisci lunghezza media ciclo in giorni:"));
    EXPECT_EQ(scripted_.shown()[2].initial, "35");
}

}  // namespace
}  // namespace rwd
