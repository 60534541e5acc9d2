#pragma once

#include <QMainWindow>
#include <QPointer>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "suite/dashboard.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace rwd {

class GuideWindow;
struct LauncherEntry;

// The sidebar logo and the web page a click on it opens (build settings by default).
struct LogoSettings {
    std::string image_path;
    std::string maker_url;
};
LogoSettings built_in_logo();

// The suite's main window: the sidebar launcher on the left, the dashboard on
// the right. The dashboard's figures come from Dashboard; this class only
// shows them and passes the user's choices on.
class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    MainWindow(SuiteState& state, std::vector<LauncherEntry> tools,
               LogoSettings logo = built_in_logo(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // Where StatsDirect is looked for (tests point it elsewhere).
    void set_stats_direct_paths(std::vector<std::string> paths) {
        stats_direct_paths_ = std::move(paths);
    }

    // Where the guide is read from (tests point it elsewhere, or nowhere).
    void set_guide_dir(std::optional<std::filesystem::path> dir) { guide_dir_ = std::move(dir); }

    // Opens the guide window at `anchor` (the top when empty), or says that the guide is
    // missing. The "❓ Guida" button and every tool window's "?" come here.
    void open_guide(QWidget* from, const std::string& anchor);
    GuideWindow* guide_window() const;

    // The dashboard widgets, by the names the rest of the suite uses.
    QLabel* lbl_loaded_file = nullptr;
    QLineEdit* entry_gciclo = nullptr;
    QLabel* lbl_gciclo_status = nullptr;
    QLabel* lbl_date_min = nullptr;
    QLabel* lbl_date_max = nullptr;
    QLabel* lbl_date_proj = nullptr;
    QLabel* lbl_date_diff = nullptr;
    QLabel* lbl_dashboard_file = nullptr;
    // How a CSV or TXT working file was read: its separator, decimal mark, dates, encoding.
    QLabel* lbl_file_format = nullptr;
    QLabel* lbl_unique_hospitals = nullptr;
    QLabel* lbl_unique_drugs = nullptr;
    QLabel* lbl_unique_pdds = nullptr;
    QPlainTextEdit* txt_dashboard_preview = nullptr;

    void load_universal_file();
    void update_global_gciclo();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* build_sidebar(const std::vector<LauncherEntry>& tools, const LogoSettings& logo);
    void add_logo(QVBoxLayout* column, const LogoSettings& logo);
    QWidget* build_content_area();
    QWidget* build_settings_card();
    QWidget* build_status_area();
    void show_dashboard();

    SuiteState& state_;
    Dashboard dashboard_;
    std::vector<std::string> stats_direct_paths_;
    std::optional<std::filesystem::path> guide_dir_;
    QPointer<GuideWindow> guide_window_;
};

}  // namespace rwd
