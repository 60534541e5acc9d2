#pragma once

#include <QObject>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/data/table.h"
#include "prep/aggregation_checks.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QWidget;

namespace rwd {

// The aggregator's tool window: load a raw workbook, tick the group and maximum
// columns, choose the sum column and the parameters, run, preview and save.
// It never takes the working file.
class ExcelGrouperApp : public QObject {
    Q_OBJECT

  public:
    explicit ExcelGrouperApp(QWidget* root);

    // The load button: asks for a workbook or several files of one cohort, reads them as one
    // and normalises the names, rebuilds the
    // check boxes and the sum list (keeping its choice) and previews it.
    void load_excel();
    // The run button: checks the choices, aggregates, previews, asks where to save.
    void process_data();

    using CheckVars = std::vector<std::pair<std::string, QCheckBox*>>;

    QWidget* root;
    std::optional<Table> df;
    std::vector<std::string> loaded_paths;  // where df was read from: never saved over
    CheckVars check_vars_group;
    CheckVars check_vars_max;
    QComboBox* sum_var = nullptr;
    QLineEdit* start_id_entry = nullptr;
    QLineEdit* id_oper_entry = nullptr;
    QPlainTextEdit* pdd_mapping_text = nullptr;
    QPlainTextEdit* text_preview = nullptr;
    QLabel* file_label = nullptr;
    QScrollArea* scroll_canvas = nullptr;
    QWidget* scrollable_frame = nullptr;
    QGroupBox* frame_group = nullptr;
    QGroupBox* frame_max = nullptr;

  private:
    QWidget* build_input_frame();
    QWidget* build_params_frame();
    QWidget* build_preview_frame();

    void show_loaded(const std::vector<std::string>& paths);
    void set_sum_values();
    void rebuild_check_boxes();
    // The sum choice: a column of the list, or one left from an earlier workbook.
    std::string sum_choice() const;
    RunChoices run_choices() const;
    void run(const AggregationParams& params);
};

}  // namespace rwd
