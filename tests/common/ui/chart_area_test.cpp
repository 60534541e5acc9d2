#include "common/ui/chart_area.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QToolBar>
#include <cmath>

#include "common/ui/dialogs_fixture.h"

namespace rwd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ChartArea, SizedInInchesTimesLogicalDpi) {
    struct Case {
        double width_in, height_in;
        bool toolbar;
    };
    const Case cases[] = {{4.0, 3.0, true}, {6.5, 2.25, false}, {12.0, 8.0, true}};
    for (const Case& c : cases) {
        ChartArea area(c.width_in, c.height_in, c.toolbar);
        const QSize expected(static_cast<int>(std::lround(c.width_in * area.logicalDpiX())),
                             static_cast<int>(std::lround(c.height_in * area.logicalDpiY())));
        EXPECT_EQ(area.figure_size(), expected);
        EXPECT_EQ(area.findChild<QToolBar*>() != nullptr, c.toolbar);

        // Laid out at its preferred size, the plot gets the whole figure size.
        area.resize(area.sizeHint());
        area.show();
        EXPECT_EQ(area.plot()->size(), expected) << c.width_in << " x " << c.height_in;
    }
}

TEST(ChartArea, WhitePlotWithLightGreyGrid) {
    ChartArea area(4, 3, false);
    EXPECT_EQ(area.plot()->axisRect()->backgroundBrush().color(), QColor(Qt::white));
    // The margin around the axes is white as well.
    EXPECT_EQ(area.plot()->toPixmap(200, 150).toImage().pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(area.plot()->xAxis->grid()->pen().color(), QColor("#d3d3d3"));
    EXPECT_EQ(area.plot()->yAxis->grid()->pen().color(), QColor("#d3d3d3"));
}

class ChartToolbarTest : public DialogsTest {
  protected:
    QAction* action(const char* name) { return area_.findChild<QAction*>(name); }

    ChartArea area_{4, 3, true};
};

TEST_F(ChartToolbarTest, PanAndZoomExcludeEachOther) {
    QCustomPlot* plot = area_.plot();
    action("pan")->trigger();
    EXPECT_TRUE(plot->interactions().testFlag(QCP::iRangeDrag));
    EXPECT_EQ(plot->selectionRectMode(), QCP::srmNone);

    action("zoom")->trigger();
    EXPECT_FALSE(action("pan")->isChecked());
    EXPECT_FALSE(plot->interactions().testFlag(QCP::iRangeDrag));
    EXPECT_EQ(plot->selectionRectMode(), QCP::srmZoom);

    action("zoom")->trigger();
    EXPECT_FALSE(action("zoom")->isChecked());
    EXPECT_EQ(plot->selectionRectMode(), QCP::srmNone);
}

TEST_F(ChartToolbarTest, PanDragsEverySecondaryAxisToo) {
    QCustomPlot* plot = area_.plot();
    plot->yAxis2->setVisible(true);
    action("pan")->trigger();
    EXPECT_TRUE(plot->axisRect()->rangeDragAxes(Qt::Vertical).contains(plot->yAxis2));
}

TEST_F(ChartToolbarTest, HomeRestoresTheRememberedRanges) {
    QCustomPlot* plot = area_.plot();
    plot->xAxis->setRange(0, 10);
    plot->yAxis->setRange(-1, 1);
    area_.remember_home();
    plot->xAxis->setRange(3, 4);
    plot->yAxis->setRange(0.2, 0.3);

    action("home")->trigger();
    EXPECT_EQ(plot->xAxis->range(), QCPRange(0, 10));
    EXPECT_EQ(plot->yAxis->range(), QCPRange(-1, 1));
}

TEST_F(ChartToolbarTest, HomeWithoutMemoryFitsTheData) {
    QCustomPlot* plot = area_.plot();
    plot->addGraph()->setData({1, 2, 3}, {10, 20, 15});
    plot->xAxis->setRange(50, 60);
    action("home")->trigger();
    EXPECT_EQ(plot->xAxis->range(), QCPRange(1, 3));
    EXPECT_EQ(plot->yAxis->range(), QCPRange(10, 20));
}

TEST_F(ChartToolbarTest, SaveCancelledWritesNothing) {
    QTemporaryDir dir;
    scripted_.answer_file(std::nullopt);
    action("save")->trigger();

    ASSERT_EQ(scripted_.shown().size(), 1u);
    EXPECT_THAT(scripted_.shown()[0], WasShown(DialogKind::SaveFile, "Salva grafico"));
    EXPECT_EQ(scripted_.shown()[0].filters, "PNG (*.png);;PDF (*.pdf)");
    EXPECT_THAT(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), IsEmpty());
}

TEST_F(ChartToolbarTest, SaveWritesTheChosenFormat) {
    struct Case {
        const char* typed;
        const char* written;
        QByteArray magic;
    };
    const Case cases[] = {
        {"grafico", "grafico.png", "\x89PNG"},
        {"curva.png", "curva.png", "\x89PNG"},
        {"curva.PDF", "curva.PDF", "%PDF"},
    };
    QTemporaryDir dir;
    area_.resize(area_.sizeHint());
    area_.show();
    for (const Case& c : cases) {
        scripted_.answer_file(dir.filePath(c.typed).toStdString());
        action("save")->trigger();
        QFile file(dir.filePath(c.written));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.written;
        EXPECT_TRUE(file.read(4).startsWith(c.magic)) << c.written;
    }
    EXPECT_EQ(QImage(dir.filePath("grafico.png")).size(), area_.plot()->size());
    // Nothing but the images: no temporary file is left behind.
    EXPECT_THAT(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                ElementsAre("curva.PDF", "curva.png", "grafico.png"));
    EXPECT_EQ(scripted_.shown().size(), 3u);
}

TEST_F(ChartToolbarTest, SaveFailuresShowAnErrorBox) {
    QTemporaryDir dir;
    const std::string jpg = dir.filePath("grafico.jpg").toStdString();
    const std::string missing_dir = dir.filePath("manca/grafico.png").toStdString();
    scripted_.answer_file(jpg);
    scripted_.answer_file(missing_dir);
    action("save")->trigger();
    action("save")->trigger();

    const auto& shown = scripted_.shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_THAT(shown[1], WasShown(DialogKind::Error, "Errore",
                                   "Formato non supportato: usa .png o .pdf.\n" + jpg));
    EXPECT_THAT(shown[3], WasShown(DialogKind::Error, "Errore",
                                   "Impossibile salvare il grafico:\n" + missing_dir));
    EXPECT_THAT(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                IsEmpty());
}

TEST_F(ChartToolbarTest, FailedReplaceKeepsWhatWasThere) {
    QTemporaryDir dir;
    // A folder in the target's place: the image is drawn, but it cannot replace the folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath("grafico.png"));
    {
        QFile inside(dir.filePath("grafico.png/dentro.txt"));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        inside.write("vecchio");
    }
    const std::string path = dir.filePath("grafico.png").toStdString();
    scripted_.answer_file(path);
    action("save")->trigger();

    ASSERT_EQ(scripted_.shown().size(), 2u);
    EXPECT_THAT(scripted_.shown()[1],
                WasShown(DialogKind::Error, "Errore", "Impossibile salvare il grafico:\n" + path));
    QFile inside(dir.filePath("grafico.png/dentro.txt"));
    ASSERT_TRUE(inside.open(QIODevice::ReadOnly));
    EXPECT_EQ(inside.readAll(), "vecchio");
    EXPECT_THAT(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                ElementsAre("grafico.png"));
}

}  // namespace
}  // namespace rwd
