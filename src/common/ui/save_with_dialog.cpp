#include "common/ui/save_with_dialog.h"

#include <exception>
#include <iostream>

#include "common/data/same_file.h"
#include "common/ui/dialogs.h"
#include "common/ui/handlers.h"

namespace rwd {

SaveResult save_with_dialog(QWidget* parent, const SaveRequest& request,
                            const std::function<void(const std::string&)>& write) {
    const std::optional<std::string> path =
        dialogs().save_file(parent, request.dialog_title, request.filters, ".xlsx");
    if (!path)
        return {true, std::nullopt};
    std::string failure;
    std::string text;
    if (const auto source = overwritten_source(*path, request.sources)) {
        failure = output_is_source_text(*source);
        text = failure;
    } else {
        try {
            const BusyCursor busy;
            write(*path);
            return {false, path};
        } catch (const std::exception& e) {
            failure = e.what();
            text = request.error_text ? request.error_text(failure) : failure;
        }
    }
    if (request.failure_to_error_stream)
        std::cerr << "Errore: " << failure << '\n';
    dialogs().error(parent, request.error_title, text);
    return {};
}

}  // namespace rwd
