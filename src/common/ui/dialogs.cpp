/*
 * Wraps the raw dialogs, supplied by virtual functions, in shared behaviour: file choices start
 * from and update a folder remembered per file kind, and number prompts repeat until the answer
 * passes its check or is cancelled. Callers reach the service through dialogs(), which follows one
 * pointer that ScopedDialogs swaps and puts back.
 */
#include "common/ui/dialogs.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "common/data/prompt_check.h"
#include "common/ui/qt_dialogs.h"

namespace rwd {
namespace {

// Both objects are built on first use. The pointer is returned by reference so that ScopedDialogs
// can assign to it.
Dialogs*& current() {
    static QtDialogs qt;
    static Dialogs* service = &qt;
    return service;
}

}  // namespace

// A cancel leaves the remembered folder as it was, and so does a bare file name, whose folder part
// is empty.
std::optional<std::string> Dialogs::remember_chosen(const std::string& kind,
                                                    std::optional<std::string> path) {
    if (path) {
        const std::string folder = folder_of(*path);
        if (!folder.empty())
            remember_folder(kind, folder);
    }
    return path;
}

std::optional<std::string> Dialogs::open_file(QWidget* parent, const std::string& title,
                                              const std::vector<FileFilter>& filters) {
    const std::string kind = file_kind(filters);
    return remember_chosen(kind, choose_open_path(parent, title, filters, remembered_folder(kind)));
}

std::vector<std::string> Dialogs::open_files(QWidget* parent, const std::string& title,
                                             const std::vector<FileFilter>& filters) {
    const std::string kind = file_kind(filters);
    std::vector<std::string> paths =
        choose_open_paths(parent, title, filters, remembered_folder(kind));
    // An empty list means cancelled, and front() must not be called on it.
    if (!paths.empty())
        remember_chosen(kind, paths.front());
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::optional<std::string> Dialogs::save_file(QWidget* parent, const std::string& title,
                                              const std::vector<FileFilter>& filters,
                                              const std::string& default_extension,
                                              const std::string& initial_name) {
    const std::string kind = file_kind(filters);
    std::optional<std::string> path = choose_save_path(parent, title, filters, default_extension,
                                                       initial_name, remembered_folder(kind));
    // With .xlsx as the default, /data/report becomes /data/report.xlsx, and /data is the folder
    // then remembered.
    if (path)
        *path = with_default_extension(*path, default_extension);
    return remember_chosen(kind, std::move(path));
}

// The template can be defined in this source file because both its uses, for long long and double,
// are below.
template <typename T, typename Check>
std::optional<T> Dialogs::ask_number(QWidget* parent, DialogKind kind, const std::string& title,
                                     const std::string& text, std::string initial, Check check) {
    // The loop gives up only when prompt() returns nothing; a confirmed empty text still goes to
    // check.
    while (const std::optional<std::string> typed = prompt(parent, kind, title, text, initial)) {
        PromptCheck<T> checked = check(*typed);
        if (checked.value)
            return checked.value;
        warning(parent, checked.refusal_title, checked.refusal_text);
        // Asked again with what the user typed, so it can be corrected.
        initial = *typed;
    }
    return std::nullopt;
}

std::optional<long long> Dialogs::ask_integer(QWidget* parent, const std::string& title,
                                              const std::string& text, long long minimum,
                                              std::optional<long long> preset) {
    return ask_number<long long>(
        parent, DialogKind::Integer, title, text, preset ? std::to_string(*preset) : "",
        [minimum](const std::string& typed) { return check_integer_answer(typed, minimum); });
}

std::optional<double> Dialogs::ask_real(QWidget* parent, const std::string& title,
                                        const std::string& text, double minimum,
                                        std::optional<double> preset) {
    // fmt writes the shortest text that reads back as the same double, so a preset of 0.1 shows as
    // 0.1, not 0.100000.
    return ask_number<double>(
        parent, DialogKind::Real, title, text, preset ? fmt::format("{}", *preset) : "",
        [minimum](const std::string& typed) { return check_real_answer(typed, minimum); });
}

Dialogs& dialogs() {
    return *current();
}

// Saves the service in use, so scopes can be nested as long as they end in reverse order.
ScopedDialogs::ScopedDialogs(Dialogs& service) : previous_(current()) {
    current() = &service;
}

ScopedDialogs::~ScopedDialogs() {
    current() = previous_;
}

}  // namespace rwd
