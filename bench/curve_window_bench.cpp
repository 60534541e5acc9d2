// The enrollment curve window on a workbook of 5,000 patients and about 100,000
// dispensings: a load with its drawing (target: under 2 s) and a pan or zoom replot
// (target: under 100 ms), on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "common/data/synthetic_dispensings.h"
#include "common/data/workbook_writer.h"
#include "common/ui/scripted_dialogs.h"
#include "curve/curva_app.h"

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

void replot_after(benchmark::State& state, void (*change)(QCPAxis* axis, int step)) {
    OpenTool tool;
    tool.load();
    QCustomPlot* plot = tool.app->fig;
    int step = 0;
    for (auto _ : state) {
        for (QCPAxis* axis : {plot->xAxis, plot->yAxis})
            change(axis, step);
        plot->replot(QCustomPlot::rpImmediateRefresh);
        ++step;
    }
    state.counters["replot_ms"] = plot->replotTime(true);
}

void BM_CurvePanReplot(benchmark::State& state) {
    replot_after(state, [](QCPAxis* axis, int step) {
        axis->moveRange((step % 2 == 0 ? 0.02 : -0.02) * axis->range().size());
    });
}
BENCHMARK(BM_CurvePanReplot)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurveZoomReplot(benchmark::State& state) {
    replot_after(state, [](QCPAxis* axis, int step) {
        axis->scaleRange(step % 2 == 0 ? 0.8 : 1.25, axis->range().center());
    });
}
BENCHMARK(BM_CurveZoomReplot)->Unit(benchmark::kMillisecond)->UseRealTime();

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
