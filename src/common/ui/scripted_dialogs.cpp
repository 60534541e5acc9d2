#include "common/ui/scripted_dialogs.h"

#include <QDialog>

namespace rwd {

void ScriptedDialogs::answer_file(std::optional<std::string> path) {
    files_.push_back(path ? std::vector<std::string>{std::move(*path)}
                          : std::vector<std::string>{});
}

void ScriptedDialogs::answer_files(std::vector<std::string> paths) {
    files_.push_back(std::move(paths));
}

void ScriptedDialogs::answer_prompt(std::optional<std::string> typed) {
    prompts_.push_back(std::move(typed));
}

void ScriptedDialogs::answer_question(std::optional<bool> yes) {
    questions_.push_back(yes);
}

void ScriptedDialogs::answer_modal(bool confirm) {
    fill_modal([confirm](QDialog&) { return confirm; });
}

void ScriptedDialogs::fill_modal(std::function<bool(QDialog&)> act) {
    modals_.push_back(std::move(act));
}

std::size_t ScriptedDialogs::unused_answers() const {
    return files_.size() + prompts_.size() + questions_.size() + modals_.size();
}

template <typename T>
std::optional<T> ScriptedDialogs::next(std::deque<T>& queue, Shown shown) {
    shown_.push_back(shown);
    if (queue.empty()) {
        unexpected_.push_back(std::move(shown));
        return std::nullopt;
    }
    T answer = std::move(queue.front());
    queue.pop_front();
    return answer;
}

std::optional<std::string> ScriptedDialogs::next_file(Shown shown) {
    const std::optional<std::vector<std::string>> answer = next(files_, shown);
    if (!answer || answer->empty())
        return std::nullopt;
    if (answer->size() > 1) {
        unexpected_.push_back(std::move(shown));
        return std::nullopt;
    }
    return answer->front();
}

void ScriptedDialogs::error(QWidget* parent, const std::string& title, const std::string& text) {
    shown_.push_back({DialogKind::Error, title, text, parent, {}, {}, {}, false});
}

void ScriptedDialogs::warning(QWidget* parent, const std::string& title, const std::string& text) {
    shown_.push_back({DialogKind::Warning, title, text, parent, {}, {}, {}, false});
}

void ScriptedDialogs::information(QWidget* parent, const std::string& title,
                                  const std::string& text) {
    shown_.push_back({DialogKind::Information, title, text, parent, {}, {}, {}, false});
}

std::optional<bool> ScriptedDialogs::ask_yes_no(QWidget* parent, const std::string& title,
                                                const std::string& text) {
    return next(questions_, {DialogKind::Question, title, text, parent, {}, {}, {}, false})
        .value_or(std::nullopt);
}

std::optional<std::string> ScriptedDialogs::choose_open_path(QWidget* parent,
                                                             const std::string& title,
                                                             const std::vector<FileFilter>& filters,
                                                             const std::string& folder) {
    return next_file(
        {DialogKind::OpenFile, title, {}, parent, qt_filter_text(filters), {}, folder, false});
}

std::vector<std::string> ScriptedDialogs::choose_open_paths(QWidget* parent,
                                                            const std::string& title,
                                                            const std::vector<FileFilter>& filters,
                                                            const std::string& folder) {
    return next(
               files_,
               {DialogKind::OpenFile, title, {}, parent, qt_filter_text(filters), {}, folder, true})
        .value_or(std::vector<std::string>{});
}

std::optional<std::string> ScriptedDialogs::choose_save_path(
    QWidget* parent, const std::string& title, const std::vector<FileFilter>& filters,
    const std::string&, const std::string& initial_name, const std::string& folder) {
    return next_file({DialogKind::SaveFile,
                      title,
                      {},
                      parent,
                      qt_filter_text(filters),
                      initial_name,
                      folder,
                      false});
}

std::string ScriptedDialogs::remembered_folder(const std::string& kind) const {
    const auto found = folders_.find(kind);
    return found == folders_.end() ? std::string() : found->second;
}

void ScriptedDialogs::remember_folder(const std::string& kind, const std::string& folder) {
    folders_[kind] = folder;
}

std::optional<std::string> ScriptedDialogs::prompt(QWidget* parent, DialogKind kind,
                                                   const std::string& title,
                                                   const std::string& text,
                                                   const std::string& initial) {
    return next(prompts_, {kind, title, text, parent, {}, initial, {}, false})
        .value_or(std::nullopt);
}

bool ScriptedDialogs::run_modal(QDialog& dialog) {
    const auto act = next(modals_, {DialogKind::Modal,
                                    dialog.windowTitle().toStdString(),
                                    {},
                                    dialog.parentWidget(),
                                    {},
                                    {},
                                    {},
                                    false});
    const bool confirmed = act && (*act)(dialog);
    // accept() and reject() run the dialog's own confirm and cancel handling.
    if (confirmed) {
        dialog.accept();
    } else {
        dialog.reject();
    }
    return confirmed;
}

}  // namespace rwd
