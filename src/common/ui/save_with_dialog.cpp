#include "common/ui/save_with_dialog.h"

#include <exception>
#include <iostream>
#include <utility>

#include "common/data/table_file.h"
#include "common/ui/dialogs.h"
#include "common/ui/handlers.h"

namespace rwd {

SaveResult save_with_dialog(QWidget* parent, const SaveRequest& request,
                            const std::function<void(const std::string&)>& write) {
    // Every table can also go to CSV, the way past a worksheet's rows.
    std::vector<FileFilter> filters = request.filters;
    filters.push_back({"CSV", "*.csv"});
    const std::optional<std::string> path =
        dialogs().save_file(parent, request.dialog_title, filters, ".xlsx");
    if (!path)
        return {true, std::nullopt};
    std::string failure;
    std::string text;
    if (auto refusal = output_over_source_refusal(*path, request.sources)) {
        failure = std::move(*refusal);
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
