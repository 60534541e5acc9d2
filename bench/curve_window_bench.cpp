// The enrollment curve window on a workbook of 5,000 patients and about 100,000
// dispensings: a load with its drawing (target: under 2 s) and a pan or zoom replot
// (target: under 100 ms), on the offscreen platform. Then 500,000 patients and about
// 10,000,000 dispensings made in memory: the first drawing from the dispensing table
// (target: under 3 s) and a pan or zoom step (target: under 200 ms) at 1366 x 768.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "common/data/synthetic_dispensings.h"
#include "common/data/workbook_writer.h"
#include "common/ui/chart_area.h"
#include "common/ui/scripted_dialogs.h"
#include "curve/curva_app.h"
#include "curve/enrollment_chart.h"
#include "curve/enrollment_view.h"
#include "curve/reduced_picture.h"
#include "curve/span_table.h"

#include <qcustomplot.h>

namespace rwd {
namespace {

constexpr int kPatients = 5'000;

void require(bool ok, const std::string& what) {
    if (ok)
        return;
    std::cerr << "benchmark check failed: " << what << '\n';
    std::abort();
}

const std::string& workbook() {
    static const std::string path = [] {
        const std::filesystem::path folder(RWD_BENCH_DATA_DIR);
        const std::filesystem::path file = folder / "sample_5000.xlsx";
        if (!std::filesystem::exists(file)) {
            std::filesystem::create_directories(folder);
            write_workbook(file.string(), make_synthetic_dispensings(kPatients, 1));
        }
        return file.string();
    }();
    return path;
}

// A tool window as the launcher opens it, at the size it takes on screen.
struct OpenTool {
    ScriptedDialogs dialogs;
    ScopedDialogs scope{dialogs};
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    std::int64_t cycle = 28;
    CurvaApp* app = new CurvaApp(root.get(), {[this] { return cycle; }});

    // The offscreen screen is small: open the window at the figure's full size anyway.
    OpenTool() {
        root->resize(root->sizeHint());
        root->show();
    }

    void load() {
        app->load_file_from_path(workbook());
        app->fig->replot(QCustomPlot::rpImmediateRefresh);
        require(dialogs.shown().empty(), "the load showed a box");
        require(app->agg_df() && app->agg_df()->row_count() == kPatients, "every patient drawn");
    }
};

void BM_CurveLoadAndDraw(benchmark::State& state) {
    for (auto _ : state) {
        OpenTool tool;
        tool.load();
        state.counters["dispensings"] = static_cast<double>(tool.app->df()->row_count());
    }
}
BENCHMARK(BM_CurveLoadAndDraw)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A pan or a zoom step on an axis, back and forth so that the view stays where it began.
void pan_step(QCPAxis* axis, int step) {
    axis->moveRange((step % 2 == 0 ? 0.02 : -0.02) * axis->range().size());
}

void zoom_step(QCPAxis* axis, int step) {
    axis->scaleRange(step % 2 == 0 ? 0.8 : 1.25, axis->range().center());
}

using AxisStep = void (*)(QCPAxis* axis, int step);

// One step on both axes and a replot per iteration.
void time_steps(benchmark::State& state, QCustomPlot* plot, AxisStep change) {
    int step = 0;
    for (auto _ : state) {
        for (QCPAxis* axis : {plot->xAxis, plot->yAxis})
            change(axis, step);
        plot->replot(QCustomPlot::rpImmediateRefresh);
        ++step;
    }
    state.counters["replot_ms"] = plot->replotTime(true);
}

void replot_after(benchmark::State& state, AxisStep change) {
    OpenTool tool;
    tool.load();
    time_steps(state, tool.app->fig, change);
}

void BM_CurvePanReplot(benchmark::State& state) {
    replot_after(state, pan_step);
}
BENCHMARK(BM_CurvePanReplot)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurveZoomReplot(benchmark::State& state) {
    replot_after(state, zoom_step);
}
BENCHMARK(BM_CurveZoomReplot)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kManyPatients = 500'000;

const Table& many_dispensings() {
    static const Table table = [] {
        std::cerr << "Making " << kManyPatients << " patients in memory...\n";
        return make_synthetic_dispensings(kManyPatients, 1);
    }();
    return table;
}

// The curve tool's chart area at the size it takes in a 1366 x 768 window.
struct BigChart {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ChartArea* area = new ChartArea(10, 8, true, window.get());
    QPointer<EnrollmentView> view;

    BigChart() {
        window->resize(1366 - 200, 768 - 60);
        area->resize(window->size());
        window->show();
    }

    // What the tool does from its converted table: reduction, chart, drawing.
    void draw() {
        const SpanOrder patients = span_order(many_dispensings());
        const Table agg = span_table(many_dispensings(), patients);
        delete view;
        view = new EnrollmentView(area->plot(), enrollment_chart(many_dispensings(), patients, 28));
        area->plot()->replot(QCustomPlot::rpImmediateRefresh);
        require(agg.row_count() == kManyPatients, "every patient drawn");
        require(view->picture() != nullptr, "a picture at the screen's resolution");
    }
};

void BM_BigCurveFirstDrawing(benchmark::State& state) {
    many_dispensings();
    for (auto _ : state) {
        BigChart chart;
        chart.draw();
        state.counters["dispensings"] = static_cast<double>(many_dispensings().row_count());
    }
}
BENCHMARK(BM_BigCurveFirstDrawing)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The picture alone, at full view: the part of a pan or zoom step that walks the dates.
void BM_BigCurveReducedPicture(benchmark::State& state) {
    const EnrollmentChart chart =
        enrollment_chart(many_dispensings(), span_order(many_dispensings()), 28);
    const PlotView view{chart.position_range, chart.date_range, 1100, 650};
    for (auto _ : state) {
        const ReducedPicture picture = reduced_picture(chart, view, 6);
        require(picture.column_first.back() == kManyPatients, "every patient in a column");
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_BigCurveReducedPicture)->Unit(benchmark::kMillisecond);

void big_replot_after(benchmark::State& state, AxisStep change) {
    BigChart chart;
    chart.draw();
    time_steps(state, chart.area->plot(), change);
    require(chart.view->picture() != nullptr, "still the picture");
}

void BM_BigCurvePanStep(benchmark::State& state) {
    big_replot_after(state, pan_step);
}
BENCHMARK(BM_BigCurvePanStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BigCurveZoomStep(benchmark::State& state) {
    big_replot_after(state, zoom_step);
}
BENCHMARK(BM_BigCurveZoomStep)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace rwd

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
