#pragma once

#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "adherence/adherence_measures.h"
#include "adherence/adherence_summary.h"
#include "common/data/table.h"
#include "common/ui/save_with_dialog.h"
#include "common/ui/tool_contract.h"

class QCPAxis;
class QCustomPlot;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace rwd {

class ChartArea;

// The adherence tool: reads a per-patient table of MPR, PDC and PDCc, shows the
// overall simple and pwp-weighted means, charts each code's PDC against its total
// weight and exports the per-code table; it can also compute that table from a
// dispensing workbook. Figures come from the Qt-free summarise_adherence,
// adherence_chart and compute_adherence_measures; this class holds the state and
// shows it.
class AdherenceApp : public QObject, public FileLoadingTool {
    Q_OBJECT

  public:
    explicit AdherenceApp(QWidget* root);

    // Reads the working file (one file, or several read as one), labels it, checks the
    // columns and processes; a failure shows the "Errore" box and keeps what was done
    // before it.
    void load_file_from_path(const std::vector<std::string>& paths) override;
    void load_file_from_path(const std::string& path) {
        load_file_from_path(std::vector<std::string>{path});
    }
    void load_file();
    void process_data();
    void draw_plot(const RatioMeans& global_means);
    void export_results();
    // Computes the measures of a dispensing workbook (or several files read as one) and shows their
    // summary as after a load; a failure shows the "Errore" box and changes nothing.
    void compute_from_dispensings();
    // Writes the measures and parameters of the last computation.
    void export_measures();

    const std::optional<Table>& df() const { return df_; }
    const std::optional<Table>& result_df() const { return result_df_; }
    const std::optional<AdherenceMeasures>& measures() const { return measures_; }

    QWidget* const root;
    QFrame* left_panel = nullptr;
    QFrame* right_panel = nullptr;
    QLabel* lbl_file = nullptr;
    // Under the file label: what to do with a workbook of dispensings.
    QLabel* lbl_hint = nullptr;
    QGroupBox* stats_frame = nullptr;
    QLabel* lbl_stats = nullptr;
    QPushButton* report_pdf_button = nullptr;
    ChartArea* canvas = nullptr;
    QCustomPlot* fig = nullptr;
    QCPAxis* ax1 = nullptr;
    QCPAxis* ax2 = nullptr;

  private:
    void build_left_panel();
    // A workbook of dispensings loaded where measures were expected.
    void point_to_measures(const std::string& name);
    SaveRequest save_request() const;
    // The box after a save and the focus back, as both exports end.
    void show_saved(const SaveResult& saved);
    void build_right_panel();

    std::optional<Table> df_;
    std::optional<Table> result_df_;
    std::optional<AdherenceMeasures> measures_;
    // The files df_ and measures_ were read from: never saved over.
    std::vector<std::string> data_paths_;
    std::vector<std::string> measures_paths_;
};

}  // namespace rwd
