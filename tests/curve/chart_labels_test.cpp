// The curve tool's charts with 2,000 patients: no label covers another, none is cut by the
// axes, and a resize thins the labels for the new size at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "common/data/synthetic_dispensings.h"
#include "common/data/workbook_writer.h"
#include "common/ui/chart_area.h"
#include "common/ui/dialogs_fixture.h"
#include "common/ui/label_boxes.h"
#include "common/ui/placed_labels.h"
#include "common/ui/tool_context_fixture.h"
#include "curve/chart_items.h"
#include "curve/curva_app.h"
#include "curve/span_table.h"
#include "curve/ttd.h"
#include "curve/ttd_results.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

// Far more codes than the axis has room for, so that thinning the labels is put to work.
constexpr int kPatients = 2000;

// The axis fills these labels when the plot is laid out for a replot, so read them after one.
std::vector<std::string> labels_of(const QCPAxis* axis) {
    std::vector<std::string> out;
    for (const QString& label : axis->tickVectorLabels())
        out.push_back(label.toStdString());
    return out;
}

ChartBox inside_of(const QCPAxisRect* rect) {
    return box_of(rect->rect());
}

// One workbook of synthetic patients is written for the whole suite, since the tests only read it;
// each test opens its own tool on it. root_ is declared after cycle_, so the window goes first on
// destruction, while the cycle_ its context refers to still exists.
class ChartLabelsTest : public DialogsTest {
  protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir();
        sample_ = new std::string(dir_->file("campione.xlsx").string());
        write_workbook(*sample_, make_synthetic_dispensings(kPatients, 1));
    }
    static void TearDownTestSuite() {
        delete sample_;
        delete dir_;
    }

    // The window is shown and its events handled before the load, so the plot has its real size by
    // the time it is drawn. The closing replot makes sure the tick labels and the boxes of the
    // drawn marks belong to that size.
    void SetUp() override {
        root_ = std::make_unique<QWidget>();
        root_->resize(1300, 740);
        app_ = new CurvaApp(root_.get(), context_reading(cycle_));
        root_->show();
        QApplication::processEvents();
        app_->load_file_from_path(*sample_);
        app_->fig->replot();
    }

    template <typename Item>
    Item* item() {
        // The first item of the type in the plot's order, or null when there is none.
        for (int i = 0; i < app_->fig->itemCount(); ++i) {
            if (auto* found = dynamic_cast<Item*>(app_->fig->item(i)))
                return found;
        }
        return nullptr;
    }

    void expect_readable() {
        QCustomPlot* plot = app_->fig;
        const std::vector<ChartBox> codes = tick_label_boxes(*plot->xAxis);
        // The lower bounds here and on the marks keep the overlap checks from passing on an empty
        // list; the upper one shows that the codes were thinned.
        EXPECT_GT(codes.size(), 10u);
        EXPECT_LT(codes.size(), static_cast<std::size_t>(kPatients));
        EXPECT_FALSE(first_overlap(codes));

        const auto* marks = item<GapMarksItem>();
        ASSERT_NE(marks, nullptr);
        EXPECT_GT(marks->drawn(), 50u);
        std::vector<ChartBox> boxes;
        const ChartBox area = inside_of(plot->axisRect());
        for (const QRectF& r : marks->drawn_boxes()) {
            boxes.push_back(box_of(r));
            EXPECT_TRUE(boxes.back().inside(area))
                << r.left() << "," << r.top() << " in " << area.left << "," << area.top;
        }
        EXPECT_FALSE(first_overlap(boxes));
        EXPECT_TRUE(box_of(item<BoxedTextItem>()->drawn_box()).inside(area));
    }

    static test::TempDir* dir_;
    static std::string* sample_;
    std::int64_t cycle_ = 28;
    std::unique_ptr<QWidget> root_;
    CurvaApp* app_ = nullptr;
};

test::TempDir* ChartLabelsTest::dir_ = nullptr;
std::string* ChartLabelsTest::sample_ = nullptr;

TEST_F(ChartLabelsTest, EnrollmentMarksAndCodesFitWithoutOverlapAtAnySize) {
    expect_readable();
    // The last date's marks stand inside the axes, above the data.
    const auto* marks = item<GapMarksItem>();
    double highest = 0;
    for (const GapMark& m : marks->marks())
        highest = std::max(highest, m.cross_y);
    // cross_y is in chart days, like the axis, so the two compare directly; the strict limit
    // leaves room above the topmost cross.
    EXPECT_GT(app_->fig->yAxis->range().upper, highest);

    const std::vector<std::string> wide = labels_of(app_->fig->xAxis);
    // processEvents delivers the resize to the plot, and only then does the replot choose labels
    // for the narrower axis.
    root_->resize(800, 600);
    QApplication::processEvents();
    app_->fig->replot();
    const std::vector<std::string> narrow = labels_of(app_->fig->xAxis);
    EXPECT_LT(narrow.size(), wide.size());
    expect_readable();
    // One replot after a resize shows what any later one would: a saved image and the
    // screen agree.
    app_->fig->toPixmap();
    EXPECT_EQ(labels_of(app_->fig->xAxis), narrow);
}

TEST_F(ChartLabelsTest, TtdResultsLabelsStayClearOfEachOtherTheMarkersAndTheLegend) {
    const TtdRun run = compute_ttd(*app_->agg_df(), {60, *DateTime::from_parts(2024, 12, 31), 28});
    for (const QSize size : {QSize(900, 700), QSize(1366, 740), QSize(700, 560)}) {
        auto* window = new TtdResultsWindow(root_.get(), run.results_df, run.df_calc, {});
        window->resize(size);
        window->show();
        QApplication::processEvents();
        QCustomPlot* plot = window->canvas->plot();
        plot->replot();
        PlacedLabelsItem* labels = nullptr;
        for (int i = 0; i < plot->itemCount() && !labels; ++i)
            labels = dynamic_cast<PlacedLabelsItem*>(plot->item(i));
        ASSERT_NE(labels, nullptr);
        ASSERT_EQ(labels->placed().size(), 16u);  // a closed and an open label per mark

        const ChartBox area = inside_of(plot->axisRect());
        // Order matters in this list: the legend first, then the markers, then the labels from
        // labels_from on, which lets the last loop pick out the labels by index.
        std::vector<ChartBox> boxes{box_of(plot->legend->outerRect())};
        EXPECT_TRUE(boxes[0].inside(area));
        for (int g = 0; g < plot->graphCount(); ++g) {
            QCPGraph* graph = plot->graph(g);
            // The scatter size is the full width in pixels, so a marker of size 8 reaches 4 to
            // each side of its point.
            const double half = graph->scatterStyle().size() / 2;
            for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) {
                const QPointF p = graph->coordsToPixels(it->key, it->value);
                boxes.push_back({p.x() - half, p.y() - half, 2 * half, 2 * half});
                EXPECT_TRUE(boxes.back().inside(area));
            }
        }
        // Markers may meet each other where the lines cross; a label meets nothing.
        const std::size_t labels_from = boxes.size();
        for (const auto& placed : labels->placed()) {
            if (!placed)
                continue;
            EXPECT_TRUE(placed->inside(area)) << size.width();
            boxes.push_back(*placed);
        }
        // An entry without a value is a label that found no place; those are skipped above, so
        // this count is what demands that all 16 were placed.
        EXPECT_EQ(boxes.size() - labels_from, 16u) << size.width();
        // Only labels stand on the left of a pair, against every box; i == j leaves out a label's
        // overlap with itself.
        for (std::size_t i = labels_from; i < boxes.size(); ++i) {
            for (std::size_t j = 0; j < boxes.size(); ++j)
                EXPECT_TRUE(i == j || !boxes[i].overlaps(boxes[j])) << i << " meets " << j;
        }
        window->close();
    }
}

}  // namespace
}  // namespace rwd
