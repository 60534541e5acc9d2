#pragma once

#include "common/ui/dialogs.h"

namespace rwd {

// The real boxes and dialogs: the only place that uses QMessageBox, QFileDialog and
// QInputDialog.
class QtDialogs : public Dialogs {
  public:
    void error(QWidget* parent, const std::string& title, const std::string& text) override;
    void warning(QWidget* parent, const std::string& title, const std::string& text) override;
    void information(QWidget* parent, const std::string& title, const std::string& text) override;
    std::optional<bool> ask_yes_no(QWidget* parent, const std::string& title,
                                   const std::string& text) override;
    bool run_modal(QDialog& dialog) override;

  protected:
    std::optional<std::string> choose_open_path(QWidget* parent, const std::string& title,
                                                const std::vector<FileFilter>& filters,
                                                const std::string& folder) override;
    std::vector<std::string> choose_open_paths(QWidget* parent, const std::string& title,
                                               const std::vector<FileFilter>& filters,
                                               const std::string& folder) override;
    std::optional<std::string> choose_save_path(QWidget* parent, const std::string& title,
                                                const std::vector<FileFilter>& filters,
                                                const std::string& default_extension,
                                                const std::string& initial_name,
                                                const std::string& folder) override;
    // In the user's settings (QSettings), so a new session opens where the last ended.
    std::string remembered_folder(const std::string& kind) const override;
    void remember_folder(const std::string& kind, const std::string& folder) override;
    std::optional<std::string> prompt(QWidget* parent, DialogKind kind, const std::string& title,
                                      const std::string& text, const std::string& initial) override;
};

}  // namespace rwd
