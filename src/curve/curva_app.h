#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/data/table.h"
#include "common/ui/tool_contract.h"
#include "curve/enrollment_view.h"
#include "curve/segment_hover.h"
#include "curve/span_table.h"
#include "curve/ttd.h"

class QCPAxis;
class QCPAxisRect;
class QCustomPlot;
class QFrame;
class QLabel;
class QWidget;

namespace rwd {

class ChartArea;
class TtdResultsWindow;

// The enrollment curve tool: reads a workbook of dispensings, reduces it to each
// patient's first and last dispensing (the span table) and draws one timeline per
// patient, gaps longer than the threshold marked. Figures come from the Qt-free
// span_table and enrollment_chart; this class holds the state and shows it.
class CurvaApp : public QObject, public FileLoadingTool {
    Q_OBJECT

  public:
    // Reads the cycle length from `context` each time a TTD run asks for it.
    CurvaApp(QWidget* root, ToolContext context);

    // Reads the working file (one file, or several read as one), converts `dos`, labels
    // the file, reduces and draws; a failure shows the "Errore" box and keeps what was
    // done before it.
    void load_file_from_path(const std::vector<std::string>& paths) override;
    void load_file_from_path(const std::string& path) {
        load_file_from_path(std::vector<std::string>{path});
    }
    void load_file();
    void set_threshold();
    void process_data();
    void draw_plot();
    // One TTD run: asks gap, closing date and cycle, opens a results window and marks
    // the xKM point on the chart.
    void prepara_per_TTD();
    TtdResultsWindow* show_ttd_results(const Table& results_df, Table df_calc, TtdRunSource source);

    const std::optional<Table>& df() const { return df_; }
    const std::optional<Table>& agg_df() const { return agg_df_; }
    const Column& codes() const { return codes_; }
    std::int64_t threshold() const { return threshold_; }
    // The hover handler of the latest drawing; null before the first one.
    SegmentHover* cursor() const { return cursor_; }
    // The latest drawing, which follows pans and zooms; null before the first one.
    EnrollmentView* view() const { return view_; }

    QWidget* const root;
    QFrame* sidebar = nullptr;
    QFrame* main_area = nullptr;
    QLabel* lbl_threshold = nullptr;
    QLabel* lbl_projection = nullptr;
    QLabel* lbl_info = nullptr;
    ChartArea* canvas = nullptr;
    QCustomPlot* fig = nullptr;
    QCPAxisRect* ax1 = nullptr;
    QCPAxis* ax2 = nullptr;

  private:
    void build_sidebar();
    void build_main_area();
    void show_threshold();

    ToolContext context_;
    std::optional<Table> df_;
    std::optional<Table> agg_df_;
    // The patients of df_ in span order, for its chart; gone when a load replaces df_.
    std::optional<SpanOrder> patients_;
    std::vector<std::string> agg_files_;  // the files agg_df_ was made from
    Column codes_;
    std::int64_t threshold_ = 28;
    QPointer<EnrollmentView> view_;
    QPointer<SegmentHover> cursor_;
};

}  // namespace rwd
