#pragma once

#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "common/data/table.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QWidget;

namespace rwd {

// The pseudonymiser's tool window: load a workbook, replace its patient codes by
// progressive codes, or by pseudonyms computed from a key file, and export the
// data with the dictionary of old and new codes. It never takes the working file.
class PseudoApp : public QObject {
    Q_OBJECT

  public:
    explicit PseudoApp(QWidget* root);

    // The load button: asks for a workbook or several files of one cohort, reads them as one
    // and previews the first rows.
    void load_file();
    // Fills the preview table with the table's columns and rows.
    void show_preview(const Table& table);
    // The transform button: checks the start number, or reads the key, and
    // replaces the codes.
    void process_codes();
    // The export button: writes the data and the dictionary where the user says.
    void export_file();
    // "🔑 Scegli chiave…": reads a key file and makes it the key.
    void choose_key();
    // "🔑 Nuova chiave…": creates a key file and makes it the key.
    void create_key();

    QWidget* root;
    std::optional<Table> df;
    std::vector<std::string> loaded_paths;  // where df was read from: never saved over
    std::optional<Table> df_dict;
    // Set by a keyed transform: the key's sheet and the key file it came from.
    std::optional<Table> df_key_info;
    std::string df_key_path;
    // The chosen key file and its fingerprint; the key itself is read only
    // when a transform needs it.
    std::optional<std::string> key_path;
    std::string key_fp;
    QRadioButton* radio_sequential = nullptr;
    QRadioButton* radio_keyed = nullptr;
    QLabel* lbl_start = nullptr;
    QLineEdit* entry_start = nullptr;
    // The start entry's fields or the key frame, as the mode says.
    QStackedWidget* mode_fields = nullptr;
    QWidget* key_frame = nullptr;
    QLabel* lbl_key = nullptr;
    QPushButton* btn_choose_key = nullptr;
    QPushButton* btn_new_key = nullptr;
    QCheckBox* chk_dictionary = nullptr;
    QLabel* lbl_file = nullptr;
    QPushButton* btn_process = nullptr;
    QPushButton* btn_export = nullptr;
    QTreeWidget* preview_tree = nullptr;
    QWidget* main_frame = nullptr;
    QGroupBox* param_frame = nullptr;

  private:
    void build_param_frame();
    QWidget* build_key_frame();
    void show_mode();
    void take_key(const std::string& path, const std::string& fingerprint);
    void process_keyed();
    void update_export_text();
    void build_preview();
    void fit_preview_width();
};

}  // namespace rwd
