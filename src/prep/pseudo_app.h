#pragma once

#include <QObject>
#include <optional>

#include "common/data/table.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace rwd {

// The pseudonymiser's tool window: load a workbook, replace its patient codes by
// progressive codes and export the data with the dictionary of old and new
// codes. It never takes the working file.
class PseudoApp : public QObject {
    Q_OBJECT

  public:
    explicit PseudoApp(QWidget* root);

    // The load button: asks for a workbook, reads it and previews its first rows.
    void load_file();
    // Fills the preview table with the table's columns and rows.
    void show_preview(const Table& table);
    // The transform button: checks the start number and replaces the codes.
    void process_codes();
    // The export button: writes the data and the dictionary where the user says.
    void export_file();

    QWidget* root;
    std::optional<Table> df;
    std::optional<Table> df_dict;
    QLineEdit* entry_start = nullptr;
    QLabel* lbl_file = nullptr;
    QPushButton* btn_process = nullptr;
    QPushButton* btn_export = nullptr;
    QTreeWidget* preview_tree = nullptr;
    QWidget* main_frame = nullptr;
    QGroupBox* param_frame = nullptr;

  private:
    void build_param_frame();
    void build_preview();
    void fit_preview_width();
};

}  // namespace rwd
