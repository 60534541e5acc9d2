#include <exception>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/command.h"
#include "cli/failure.h"
#include "cli/json_table.h"
#include "common/data/prompt_check.h"
#include "common/data/workbook_reader.h"
#include "curve/closing_date.h"
#include "curve/span_table.h"
#include "curve/ttd.h"

namespace rwd {
namespace {

struct TtdOptions {
    std::string file;
    std::string gap;
    std::string close;
    std::string cycle = "28";
    std::string out;
};

CommandAction setup(CLI::App& command) {
    auto options = std::make_shared<TtdOptions>();
    command.add_option("FILE", options->file, "Cartella di lavoro .xlsx con le colonne code e dos")
        ->required();
    command.add_option("--gap", options->gap, "gapTTD in giorni, come digitato (intero ≥ 0)")
        ->required();
    command.add_option("--close", options->close, "Data di chiusura GG-MM-AAAA")->required();
    command
        .add_option("--cycle", options->cycle,
                    "Lunghezza media del ciclo in giorni, come digitata (reale ≥ 0)")
        ->capture_default_str();
    command.add_option("--out", options->out,
                       "Cartella di lavoro .xlsx da scrivere con il foglio xKaplanM");
    return [options] {
        // The load of the curve tool, up to its span table.
        Table agg_df;
        try {
            Table df = read_workbook(options->file);
            convert_dos_strict(df);
            agg_df = span_table(df);
        } catch (const std::exception& e) {
            return report_failure("Errore", std::string("Errore lettura file: ") + e.what());
        }
        // The prompts' own checks, in the order the window asks them.
        const PromptCheck<long long> gap = check_integer_answer(options->gap, 0);
        if (!gap.value)
            return report_failure(gap.refusal_title, gap.refusal_text);
        const PromptCheck<double> cycle = check_real_answer(options->cycle, 0);
        if (!cycle.value)
            return report_failure(cycle.refusal_title, cycle.refusal_text);
        const std::optional<DateTime> close = read_closing_date(options->close);
        if (!close)
            return report_failure("Errore Data", "Formato data non valido.");

        const TtdRun run = compute_ttd(agg_df, {*gap.value, *close, *cycle.value});
        if (!options->out.empty()) {
            try {
                write_xkm(options->out, run.df_calc);
            } catch (const std::exception& e) {
                return report_failure("Errore Salvataggio",
                                      std::string("Errore durante l'esportazione: ") + e.what());
            }
        }
        std::cout << "{\"puntoxKM\": " << cell_json(view_of(Cell(run.puntoxKM))).dump()
                  << ",\n\"marks\": " << table_json_text(run.results_df)
                  << ",\n\"patients\": " << table_json_text(run.df_calc) << "}\n";
        return 0;
    };
}

[[maybe_unused]] const bool registered = register_command(
    {"ttd",
     "Analisi TTD di FILE: punto xKM, tabella dei mesi 3-72 (Totale, Chiusi, percentuali) e "
     "tabella per paziente come oggetto JSON; con --out scrive la tabella xKaplanM.",
     setup});

}  // namespace
}  // namespace rwd
