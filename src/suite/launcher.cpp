/*
 * Defines the sidebar's tools and opens them, each in its own window on the main window's behalf.
 * A tool's factory builds it inside a fresh window, and the contract the tool implements then
 * decides how it gets the working file and who shows the window. External statistics software is
 * started from here as well, with the file check and process start passed as functions to the code
 * that picks the path.
 */
#include "suite/launcher.h"

#include <QFileInfo>
#include <QProcess>
#include <QWidget>
#include <exception>

#include "adherence/adherence_app.h"
#include "cohort/cohort_app.h"
#include "common/ui/dialogs.h"
#include "common/ui/key_shortcuts.h"
#include "curve/curva_app.h"
#include "prep/excel_grouper_app.h"
#include "prep/pseudo_app.h"
#include "suite/suite_state.h"

namespace rwd {

// Entries of one section must stay together, because the sidebar adds a caption whenever the
// section differs from the previous entry's. The boolean says whether the tool is handed the
// dashboard's working file.
std::vector<LauncherEntry> launcher_entries() {
    // Each tool joins this table when it is built.
    return {
        {"Dati & Preparazione", "⚙ Aggregatore (trelbaV6)", "Excel Aggregator", false,
         tool_factory<ExcelGrouperApp>(), "aggregatore"},
        {"Dati & Preparazione", "👤 Pseudoanonimizza", "Pseudoanonimizzazione", false,
         tool_factory<PseudoApp>(), "pseudoanonimizza"},
        {"Analisi RWD", "📈 Curve & TTD", "Curva Arruolamento", true, tool_factory<CurvaApp>(),
         "curve-ttd"},
        {"Analisi RWD", "💊 Aderenze", "Analisi Aderenze", true, tool_factory<AdherenceApp>(),
         "aderenze"},
        {"Analisi RWD", "👥 Popolazione", "Cohort Analysis", true, tool_factory<CohortApp>(),
         "popolazione"},
    };
}

QWidget* open_app(QWidget* main_window, const SuiteState& state, const ToolFactory& app_class,
                  const std::string& title, bool use_universal_file) {
    // Declared outside the `try` so that the handler can still show, and the function return, a
    // partly built window.
    QWidget* window = nullptr;
    try {
        window = new QWidget(main_window, Qt::Window);
        // Closing the window destroys it together with the tool's widgets, so a pointer kept by
        // the caller goes stale then.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QString::fromStdString(title));
        close_on_escape(window);

        // The tool reads the cycle length from the state itself, so a change on the
        // dashboard reaches a tool that is already open.
        const ToolContext context{[&state] { return state.GLOBAL_GCICLO; }};
        QObject* tool = app_class(window, context);
        // The contract is found at run time: a tool that implements neither interface is just
        // shown, without a file.
        auto* starting = dynamic_cast<StartingTool*>(tool);
        // Shown once built, so that it opens at the size and place the tool gave it; a
        // starting tool shows its window itself when it has something to show.
        if (!starting)
            window->show();
        const std::vector<std::string> working_file =
            use_universal_file ? state.LOADED_FILE_PATHS : std::vector<std::string>{};
        // A starting tool is started even with an empty list, while a loading tool is called only
        // when there is a file to load.
        if (starting) {
            starting->start(working_file);
        } else if (auto* loading = dynamic_cast<FileLoadingTool*>(tool);
                   loading && !working_file.empty()) {
            loading->load_file_from_path(working_file);
        }
    } catch (const std::exception& e) {
        // The window may not have been shown before the failure, and left hidden it could never be
        // closed by the user.
        if (window)
            window->show();
        dialogs().error(main_window, "Errore Apertura",
                        "Errore durante l'apertura di " + title + ":\n" + e.what());
    }
    return window;
}

void launch_stats_direct(QWidget* parent, const std::vector<std::string>& paths) {
    const auto exists = [](const std::string& path) {
        return QFileInfo(QString::fromStdString(path)).isFile();
    };
    // Returns no value on success and the error text on failure.
    const auto start = [](const std::string& path) -> std::optional<std::string> {
        QProcess process;
        process.setProgram(QString::fromStdString(path));
        // Detached, so the program keeps running after the local `process` object is gone and
        // after the suite ends.
        if (process.startDetached())
            return std::nullopt;
        return process.errorString().toStdString();
    };
    const StatsDirectOutcome outcome = start_stats_direct(paths, exists, start);
    switch (outcome.kind) {
        case StatsDirectOutcome::Kind::Started:
            break;
        case StatsDirectOutcome::Kind::StartFailed:
            dialogs().error(parent, "Errore", "Impossibile avviare StatsDirect: " + outcome.error);
            break;
        case StatsDirectOutcome::Kind::NotFound:
            dialogs().warning(parent, "Non trovato",
                              "StatsDirect non è stato trovato nei percorsi predefiniti.");
            break;
    }
}

}  // namespace rwd
