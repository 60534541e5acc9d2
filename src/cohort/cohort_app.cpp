/*
 * Runs the population tool from its start to its results window or its failure box. Starting it
 * copies the cycle length, settles which files to read, asking the user when none are given, then
 * analyses them and passes the figures to the results window. Exceptions end in one routine that
 * logs them, shows a box and closes the window.
 */
#include "cohort/cohort_app.h"

#include <cxxabi.h>

#include <QWidget>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <typeinfo>
#include <utility>

#include "cohort/cohort_analysis.h"
#include "cohort/cohort_workbook.h"
#include "common/ui/dialogs.h"
#include "common/ui/file_filter.h"
#include "common/ui/handlers.h"

namespace rwd {
namespace {

// __cxa_demangle returns a malloc'd buffer, hence the std::free deleter; if it fails, the raw type
// name is used.
std::string type_name(const std::exception& e) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : typeid(e).name();
}

// The failure in full on the error stream: its title, kind and description, and
// those of the failures nested in it.
void write_failure(const std::string& title, const std::exception& e, int depth = 0) {
    std::cerr << (depth == 0 ? title + ": " : std::string(depth * 2, ' ') + "causa: ")
              << type_name(e) << ": " << e.what() << '\n';
    try {
        // Does nothing when `e` carries no nested exception, which ends the recursion. Each level
        // is indented two more spaces than the one before.
        std::rethrow_if_nested(e);
    } catch (const std::exception& nested) {
        write_failure(title, nested, depth + 1);
    } catch (...) {
    }
}

// Reports the failure in a box owned by the tool window, then closes the window.
void end_with(QWidget* root, const std::string& title, const std::string& text,
              const std::exception& e) {
    write_failure(title, e);
    dialogs().error(root, title, text + e.what());
    root->close();
}

}  // namespace

// The window becomes this object's QObject parent, so deleting the window deletes the tool as
// well.
CohortApp::CohortApp(QWidget* root, ToolContext context)
    : QObject(root), root(root), context_(std::move(context)) {
    root->hide();
}

void CohortApp::start(const std::vector<std::string>& file_paths) {
    gciclo = context_.cycle_length();
    try {
        // The inner handler deals with the analysis; this one catches what is thrown outside it,
        // such as by the file dialog.
        esegui_analisi_e_mostra(file_paths);
    } catch (const std::exception& e) {
        end_with(root, "Errore Critico", "Errore imprevisto: ", e);
    }
}

void CohortApp::esegui_analisi_e_mostra(std::vector<std::string> file_paths) {
    // An empty name is no file.
    std::erase(file_paths, std::string());
    if (file_paths.empty()) {
        std::vector<FileFilter> filters = table_file_filters({"File Excel", "*.xlsx"});
        filters.push_back({"Tutti i file", "*.*"});
        file_paths = dialogs().open_files(root, "Seleziona il file Excel da analizzare", filters);
        // Cancelling the choice is not a failure: the window closes without a box.
        if (file_paths.empty()) {
            root->close();
            return;
        }
    }
    try {
        Risultati risultati;
        {
            // The inner scope destroys `busy` before the results window or an error box appears.
            BusyCursor busy;
            risultati = calcola_risultati(read_cohort_workbook(file_paths), *gciclo);
        }
        // Must be set before the results are shown, since the window's report is built from it.
        analysed_paths = file_paths;
        mostra_maschera_risultati(risultati);
    } catch (const std::exception& e) {
        end_with(root, "Errore Analisi",
                 "Si è verificato un errore critico durante l'analisi: ", e);
    }
}

}  // namespace rwd
