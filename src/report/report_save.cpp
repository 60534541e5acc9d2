/*
 * Leads from a button click to a saved PDF: the threshold and the path are asked for, the report
 * is built and written, and a dialog tells the outcome. Backing out of either question ends it
 * without a message, and writing starts only once the path has been checked against the report's
 * sources.
 */
#include "report/report_save.h"

#include <QPushButton>

#include <exception>
#include <optional>

#include "common/data/local_time.h"
#include "common/data/table_file.h"
#include "common/data/working_files.h"
#include "common/ui/dialogs.h"
#include "common/ui/handlers.h"
#include "common/ui/theme.h"
#include "report/report_pdf_writer.h"

namespace rwd {

void save_window_report(QWidget* parent, const WindowReport& report,
                        const std::string& error_title) {
    const std::optional<long long> threshold = dialogs().ask_integer(
        parent, "Soglia celle piccole",
        "Soglia celle piccole (i conteggi da 1 a soglia-1 appaiono come \"<soglia\"; 0 la "
        "disattiva):",
        0, kDefaultMinCell);
    if (!threshold)
        return;
    const std::optional<std::string> path =
        dialogs().save_file(parent, "Salva Report PDF", {{"PDF", "*.pdf"}}, ".pdf");
    if (!path)
        return;
    if (auto refusal = output_over_source_refusal(*path, report.sources)) {
        dialogs().error(parent, error_title, *refusal);
        return;
    }
    try {
        // Lives inside the try block, so it is gone before either message opens.
        const BusyCursor busy;
        // Capped at 2^30 before the cast, as a larger entry might not fit an int: 3000000000
        // becomes 1073741824.
        const SmallCells rule(static_cast<int>(std::min<long long>(*threshold, 1 << 30)));
        const std::vector<std::string> paths = working_file_paths(report.sources);
        const std::vector<std::size_t> rows = read_working_files(paths).file_rows;
        const ReportHeader header{local_now(), input_file_facts(paths, rows), report.parameters,
                                  report.left_out};
        write_report_pdf(make_report(report.title, header, report.sections(rule), rule), *path);
    } catch (const std::exception& e) {
        dialogs().error(parent, error_title,
                        std::string("Impossibile salvare il report:\n") + e.what());
        return;
    }
    dialogs().information(parent, "Report PDF", "Report salvato: " + *path);
}

QPushButton* report_button(QWidget* parent, std::function<std::optional<WindowReport>()> report,
                           const std::string& error_title) {
    auto* button = new QPushButton(QString::fromUtf8(kReportButtonText), parent);
    style_button(button, ColorRole::Secondary, ButtonLook::Solid);
    // The slot outlives this call, so it owns its copies of report and error_title; with parent as
    // the context, the connection ends when the parent is destroyed.
    QObject::connect(button, &QPushButton::clicked, parent,
                     guarded_slot([parent, report = std::move(report), error_title] {
                         // Called at each click and not when the button is made; an empty answer
                         // saves nothing.
                         if (const std::optional<WindowReport> asked = report())
                             save_window_report(parent, *asked, error_title);
                     }));
    return button;
}

}  // namespace rwd
