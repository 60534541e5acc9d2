#pragma once

#include <deque>
#include <functional>
#include <map>

#include "common/ui/dialogs.h"

namespace rwd {

// Dialogs for tests: answers are queued in advance and everything shown is recorded.
// A file dialog, prompt, question or modal dialog that finds its queue empty is recorded in
// unexpected() as well and answered as cancelled.
class ScriptedDialogs : public Dialogs {
  public:
    struct Shown {
        DialogKind kind;
        std::string title;
        std::string text;  // message or prompt text; empty for file and modal dialogs
        QWidget* parent;
        std::string filters;  // file dialogs: the Qt filter text
        std::string initial;  // save dialog: proposed name; prompts: text in the entry
        std::string folder;   // file dialogs: the folder they open in (empty: the working one)
        bool several;         // an open dialog that lets the user pick several files
    };

    // The next open or save dialog picks this path (nothing: cancelled).
    void answer_file(std::optional<std::string> path);
    // The next open dialog of several files picks these paths (none: cancelled). A dialog of
    // one file that finds several queued is recorded in unexpected() and answered as cancelled.
    void answer_files(std::vector<std::string> paths);
    // The next showing of a number prompt gets this text typed (nothing: cancelled).
    void answer_prompt(std::optional<std::string> typed);
    // The next question is answered yes or no (nothing: cancelled).
    void answer_question(std::optional<bool> yes);
    // The next modal dialog is confirmed or cancelled.
    void answer_modal(bool confirm);
    // The next modal dialog is handed to act, which may fill its fields; it is then
    // confirmed when act returns true, cancelled otherwise.
    void fill_modal(std::function<bool(QDialog&)> act);

    const std::vector<Shown>& shown() const { return shown_; }
    const std::vector<Shown>& unexpected() const { return unexpected_; }
    // Answers still queued, which the code under test never asked for.
    std::size_t unused_answers() const;
    // The last folder of each kind of file, as a session would keep it.
    const std::map<std::string, std::string>& folders() const { return folders_; }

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
    std::string remembered_folder(const std::string& kind) const override;
    void remember_folder(const std::string& kind, const std::string& folder) override;
    std::optional<std::string> prompt(QWidget* parent, DialogKind kind, const std::string& title,
                                      const std::string& text, const std::string& initial) override;

  private:
    template <typename T>
    std::optional<T> next(std::deque<T>& queue, Shown shown);
    // The next file answer for a dialog of one file.
    std::optional<std::string> next_file(Shown shown);

    // Each answer of a file dialog: the paths picked, none when cancelled.
    std::deque<std::vector<std::string>> files_;
    std::deque<std::optional<std::string>> prompts_;
    std::deque<std::optional<bool>> questions_;
    std::deque<std::function<bool(QDialog&)>> modals_;
    std::vector<Shown> shown_;
    std::vector<Shown> unexpected_;
    std::map<std::string, std::string> folders_;
};

}  // namespace rwd
