#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/ui/file_filter.h"

class QDialog;
class QWidget;

namespace rwd {

enum class DialogKind {
    Error,
    Warning,
    Information,
    OpenFile,
    SaveFile,
    Integer,
    Real,
    Modal,
    Question,
};

// Every message box, file dialog, number prompt and modal dialog of the suite goes
// through this service, so that tests can answer them in advance and see what was shown.
// A cancelled dialog or prompt gives no value. Texts are UTF-8.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    virtual void error(QWidget* parent, const std::string& title, const std::string& text) = 0;
    virtual void warning(QWidget* parent, const std::string& title, const std::string& text) = 0;
    virtual void information(QWidget* parent, const std::string& title,
                             const std::string& text) = 0;

    // A question answered yes (true) or no (false); nothing when cancelled.
    virtual std::optional<bool> ask_yes_no(QWidget* parent, const std::string& title,
                                           const std::string& text) = 0;

    // File dialogs open in the folder where a file of their kind (file_kind) was last
    // chosen, in this session or an earlier one.
    std::optional<std::string> open_file(QWidget* parent, const std::string& title,
                                         const std::vector<FileFilter>& filters);
    // An open dialog that lets the user pick several files at once; empty when cancelled.
    // The files come in the byte order of their paths, as the files of a folder are read,
    // whatever order they were clicked in.
    std::vector<std::string> open_files(QWidget* parent, const std::string& title,
                                        const std::vector<FileFilter>& filters);

    // A name chosen without extension gets default_extension.
    std::optional<std::string> save_file(QWidget* parent, const std::string& title,
                                         const std::vector<FileFilter>& filters,
                                         const std::string& default_extension = ".xlsx",
                                         const std::string& initial_name = {});

    // An answer that is not a number or is below the minimum is refused with a warning box
    // and the prompt is shown again, until a valid answer or a cancel.
    std::optional<long long> ask_integer(QWidget* parent, const std::string& title,
                                         const std::string& text, long long minimum,
                                         std::optional<long long> preset = std::nullopt);
    std::optional<double> ask_real(QWidget* parent, const std::string& title,
                                   const std::string& text, double minimum,
                                   std::optional<double> preset = std::nullopt);

    // Shows a dialog the caller built (e.g. a ConfirmDialog) modally; true when confirmed.
    virtual bool run_modal(QDialog& dialog) = 0;

  protected:
    // `folder` is where the dialog opens; empty for the process's working folder.
    virtual std::optional<std::string> choose_open_path(QWidget* parent, const std::string& title,
                                                        const std::vector<FileFilter>& filters,
                                                        const std::string& folder) = 0;
    virtual std::vector<std::string> choose_open_paths(QWidget* parent, const std::string& title,
                                                       const std::vector<FileFilter>& filters,
                                                       const std::string& folder) = 0;
    virtual std::optional<std::string> choose_save_path(QWidget* parent, const std::string& title,
                                                        const std::vector<FileFilter>& filters,
                                                        const std::string& default_extension,
                                                        const std::string& initial_name,
                                                        const std::string& folder) = 0;

    // The last folder of a kind of file, empty when none; and the folder to remember.
    virtual std::string remembered_folder(const std::string& kind) const = 0;
    virtual void remember_folder(const std::string& kind, const std::string& folder) = 0;

    // One showing of a number prompt: the text as typed, or nothing when cancelled.
    virtual std::optional<std::string> prompt(QWidget* parent, DialogKind kind,
                                              const std::string& title, const std::string& text,
                                              const std::string& initial) = 0;

  private:
    // Remembers the folder of a chosen path and hands the path back.
    std::optional<std::string> remember_chosen(const std::string& kind,
                                               std::optional<std::string> path);

    template <typename T, typename Check>
    std::optional<T> ask_number(QWidget* parent, DialogKind kind, const std::string& title,
                                const std::string& text, std::string initial, Check check);
};

// The service in use: the Qt dialogs unless a ScopedDialogs overrides it.
Dialogs& dialogs();

// Replaces the service for its own lifetime (tests); the service must outlive it.
class ScopedDialogs {
  public:
    explicit ScopedDialogs(Dialogs& service);
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

  private:
    Dialogs* previous_;
};

}  // namespace rwd
