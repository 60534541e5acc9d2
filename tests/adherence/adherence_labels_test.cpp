// The adherence chart with hundreds and thousands of codes: as many code labels as fit
// without overlapping, the others on zooming in and in the hover.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "adherence/adherence_app.h"
#include "adherence/code_hover.h"
#include "common/data/workbook_writer.h"
#include "common/ui/dialogs_fixture.h"
#include "common/ui/label_boxes.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

std::vector<std::string> labels_of(const QCPAxis* axis) {
    std::vector<std::string> out;
    for (const QString& label : axis->tickVectorLabels())
        out.push_back(label.toStdString());
    return out;
}

class AdherenceLabelsTest : public DialogsTest {
  protected:
    void SetUp() override {
        root_ = std::make_unique<QWidget>();
        app_ = new AdherenceApp(root_.get());
        root_->resize(1366, 740);
        root_->show();
        QApplication::processEvents();
    }

    // `count` codes whose pers grows with their number, so the axis shows them in order.
    void load_codes(int count) {
        std::vector<std::vector<Cell>> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back({fmt::format("PZ{:07}", i), i + 1, 0.5, (i % 10) / 10.0, 0.9});
        const std::string path = dir_.file(fmt::format("misure{}.xlsx", count)).string();
        write_workbook(path, table_of({"code", "pwp", "MPR", "PDC", "PDCc"}, rows));
        app_->load_file_from_path(path);
        app_->fig->replot();
    }

    test::TempDir dir_;
    std::unique_ptr<QWidget> root_;
    AdherenceApp* app_ = nullptr;
};

TEST_F(AdherenceLabelsTest, AsManyCodeLabelsAsFitWithoutOverlap) {
    for (const int count : {200, 2000}) {
        load_codes(count);
        const std::vector<ChartBox> boxes = tick_label_boxes(*app_->fig->xAxis);
        EXPECT_GT(boxes.size(), 10u) << count;
        EXPECT_LT(boxes.size(), static_cast<std::size_t>(count));
        EXPECT_FALSE(first_overlap(boxes)) << count;
    }
    // Zoomed in, every code of the range has its label.
    app_->fig->xAxis->setRange(99.5, 119.5);
    app_->fig->replot();
    const std::vector<std::string> labels = labels_of(app_->fig->xAxis);
    ASSERT_EQ(labels.size(), 20u);
    EXPECT_EQ(labels.front(), "PZ0000100");
    EXPECT_EQ(labels.back(), "PZ0000119");
    EXPECT_FALSE(first_overlap(tick_label_boxes(*app_->fig->xAxis)));
}

TEST_F(AdherenceLabelsTest, TheHoverNamesTheCodeUnderThePointer) {
    load_codes(2000);
    auto* hover = app_->fig->findChild<CodeHover*>();
    ASSERT_NE(hover, nullptr);
    const double y = app_->fig->yAxis->coordToPixel(0.5);
    const auto note = hover->annotation_at({app_->fig->xAxis->coordToPixel(1234), y});
    ASSERT_TRUE(note);
    EXPECT_EQ(*note, "Code: PZ0001234\nPDC: 0.400\npers: 1235");
    // Outside the plot, or beside the codes, nothing.
    EXPECT_FALSE(hover->annotation_at({app_->fig->xAxis->coordToPixel(-3), y}));
    EXPECT_FALSE(hover->annotation_at({1, 1}));
    // A new load replaces the hover.
    load_codes(200);
    EXPECT_EQ(app_->fig->findChildren<CodeHover*>().size(), 1);
}

}  // namespace
}  // namespace rwd
