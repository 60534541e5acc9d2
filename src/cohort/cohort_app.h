#pragma once

#include <QObject>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cohort/risultati.h"
#include "common/ui/tool_contract.h"

class QWidget;

namespace rwd {

// "👥 Popolazione": analyses one working file (one file, or several read as one) as soon as
// it is started and turns its
// hidden tool window into the results window. A failure ends the tool: its box,
// the failure on the error stream, the window closed.
class CohortApp : public QObject, public StartingTool {
  public:
    // Hides the tool window at once; builds nothing.
    CohortApp(QWidget* root, ToolContext context);

    // Copies the suite's cycle length from the context, then analyses the files at
    // `file_paths` or, without any, the files the user picks.
    void start(const std::vector<std::string>& file_paths) override;

    void esegui_analisi_e_mostra(std::vector<std::string> file_paths);
    void mostra_maschera_risultati(const Risultati& risultati);
    void genera_grafico_casistica_annuale(const std::optional<Table>& df_analisi_annuale,
                                          QWidget* master_frame);

    QWidget* root;
    std::optional<std::int64_t> gciclo;
    // The working files the results shown were computed from, for their report.
    std::vector<std::string> analysed_paths;

  private:
    ToolContext context_;
};

}  // namespace rwd
