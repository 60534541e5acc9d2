#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/ui/file_filter.h"

class QWidget;

namespace rwd {

// How a window saves what it made: the save dialog it shows, the box a failed
// save shows, and the files the tool loaded, which a save never replaces.
struct SaveRequest {
    std::string dialog_title;
    std::vector<FileFilter> filters;
    std::string error_title;
    // The box's text for a failure's description; the description itself when unset.
    std::function<std::string(const std::string& description)> error_text = {};
    std::vector<std::string> sources = {};
    // The failure goes to the error stream too, as "Errore: {description}".
    bool failure_to_error_stream = false;
};

// What became of a save: the dialog closed without a file, or the file
// written (none when the save failed, after its box).
struct SaveResult {
    bool cancelled = false;
    std::optional<std::string> saved;
};

// Asks for a file through dialogs(), offering CSV besides the request's
// filters (the chosen name's extension decides, see write_table_file);
// refuses a name whose save would replace one of the sources (under any name:
// a link, another spelling) with the error box, and otherwise runs `write` on
// the chosen path under a busy cursor; a failure shows the box.
SaveResult save_with_dialog(QWidget* parent, const SaveRequest& request,
                            const std::function<void(const std::string&)>& write);

}  // namespace rwd
