// The cohort pies with 2,000 patients and with six classes: no text covers another or the
// pie, and each wedge is named beside the pie or in the legend.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QLegendMarker>
#include <QPieSeries>
#include <cmath>
#include <memory>

#include "cohort/cohort_analysis.h"
#include "cohort/cohort_charts.h"
#include "cohort/cohort_workbook.h"
#include "cohort/pie_chart_view.h"
#include "common/data/synthetic_dispensings.h"

namespace rwd {
namespace {

// Shares from more than half down to slivers of 0.35 and 0.1, with a sum of 100.
PieChart six_classes() {
    PieChart pie{"PDD Variabilità", {}};
    const double shares[] = {54.75, 29.75, 11.55, 3.5, 0.35, 0.1};
    const char* colours[] = {"#8dd3c7", "#ffffb3", "#bebada", "#fb8072", "#80b1d3", "#fdb462"};
    for (int i = 0; i < 6; ++i) {
        pie.wedges.push_back({fmt::format("var={}", i + 1), shares[i],
                              fmt::format("{:.1f}%", shares[i]), colours[i]});
    }
    return pie;
}

// Measures the view as it is laid out, so call it only after the view has been shown at its size.
// The argument what names the case in failure messages.
void expect_readable(const PieChartView& view, const char* what) {
    const QRectF plot = view.chart()->plotArea();
    // pieSize is a fraction of the plot's smaller side and gives the diameter, hence the division
    // by 2: a size of 0.5 on a side of 300 is a radius of 75.
    const double radius = view.wedges()->pieSize() * std::min(plot.width(), plot.height()) / 2;
    const QPointF centre = plot.center();
    const ChartBox inside{0, 0, static_cast<double>(view.width()),
                          static_cast<double>(view.height())};
    std::vector<ChartBox> boxes;
    // Read below by the index of the label, which needs one marker per slice in the same order as
    // the labels.
    const QList<QLegendMarker*> markers = view.chart()->legend()->markers(view.wedges());
    for (std::size_t i = 0; i < view.labels().size(); ++i) {
        const PieLabel& label = view.labels()[i];
        // Unequal booleans mean exactly one is true: a wedge is named beside the pie or in the
        // legend, never both and never neither.
        EXPECT_NE(static_cast<bool>(label.name), label.in_legend) << what << " " << i;
        EXPECT_EQ(markers[static_cast<qsizetype>(i)]->isVisible(), label.in_legend) << what;
        // A share may lie on its wedge, so it joins the overlap check but not the distance check
        // that names go through.
        if (label.share)
            boxes.push_back(*label.share);
        if (label.name) {
            boxes.push_back(*label.name);
            // Beside the pie: the nearest point of the box lies outside the disc.
            const double dx =
                std::max({label.name->left - centre.x(), 0.0, centre.x() - label.name->right()});
            // Zero when the box spans the centre's height, so that only dx counts. With the centre
            // at 200 and a name from 290 to 302, it is max(90, 0, -102) = 90.
            const double dy =
                std::max({label.name->top - centre.y(), 0.0, centre.y() - label.name->bottom()});
            EXPECT_GT(std::hypot(dx, dy), radius) << what << " " << i;
        }
    }
    for (const ChartBox& b : boxes)
        EXPECT_TRUE(b.inside(inside)) << what;
    EXPECT_FALSE(first_overlap(boxes)) << what;
}

class PieLabelsViewTest : public ::testing::Test {
  protected:
    // The caller owns the view and must keep it while reading its labels, which expect_readable
    // takes by reference.
    std::unique_ptr<PieChartView> show(const PieChart& pie, QSize size) {
        auto view = std::make_unique<PieChartView>(pie, 4, 3, nullptr);
        view->resize(size);
        view->show();
        // Delivers the pending show and resize events, so that the positions read afterwards
        // belong to the requested size.
        QApplication::processEvents();
        return view;
    }
};

TEST_F(PieLabelsViewTest, SixClassesWithSliversAtTheTabsSizeAndTheLeast) {
    const PieChart pie = six_classes();
    // One size is taller than wide and two are wider than tall, so the room beside the pie
    // differs.
    for (const QSize size : {QSize(480, 600), QSize(384, 288), QSize(800, 400)}) {
        const auto view = show(pie, size);
        expect_readable(*view, "six classes");
        // The slivers' shares do not fit on them: they stand beside, with the names.
        EXPECT_FALSE(view->labels()[5].share);
        EXPECT_TRUE(view->labels()[0].share);
    }
}

TEST_F(PieLabelsViewTest, TheSampleOfTwoThousandPatients) {
    Table sample = make_synthetic_dispensings(2000, 1);
    // Changes the table in place, and has to run before calcola_risultati reads it.
    lower_case_names(sample);
    const Risultati risultati = calcola_risultati(sample, 28);
    // The braced list holds its own copies of both optionals until the loop ends, so the reference
    // stays valid.
    for (const auto& pie : {sex_pie(risultati), pdd_pie(risultati)}) {
        ASSERT_TRUE(pie);
        const auto view = show(*pie, {480, 600});
        expect_readable(*view, pie->title.c_str());
        for (const PieLabel& label : view->labels())
            EXPECT_FALSE(label.in_legend);  // the tab has room for every name
    }
}

}  // namespace
}  // namespace rwd
