#pragma once

#include <QWidget>
#include <filesystem>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace rwd {

// The user guide inside the suite: its table of contents beside the page, back and
// forward, and a find bar (Ctrl+F). Links to example files open in the desktop's
// program for them.
class GuideWindow : public QWidget {
    Q_OBJECT

  public:
    // The guide in `guide_dir` (its front page must exist), in a window owned by `owner`.
    GuideWindow(const std::filesystem::path& guide_dir, QWidget* owner);

    // Shows the section `anchor` (the front page's top when empty).
    void show_section(const std::string& anchor);

    QListWidget* contents = nullptr;
    QTextBrowser* browser = nullptr;
    QPushButton* back_button = nullptr;
    QPushButton* forward_button = nullptr;
    QWidget* find_bar = nullptr;
    QLineEdit* find_entry = nullptr;
    QLabel* find_status = nullptr;

    // Looks for the find entry's text after (or before) the selection, wrapping around
    // the page once.
    void find(bool backwards);

  private:
    QWidget* build_tool_row();
    QWidget* build_find_bar();
    void fill_contents();
    void open_link(const QUrl& url);

    std::filesystem::path front_page_;
};

}  // namespace rwd
