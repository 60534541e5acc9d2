#include <exception>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/failure.h"
#include "cli/json_table.h"
#include "cli/ttd_options.h"
#include "common/data/local_time.h"
#include "common/data/prompt_check.h"
#include "common/data/same_file.h"
#include "curve/curve_texts.h"
#include "curve/gap_sweep.h"
#include "curve/kaplan_meier.h"
#include "curve/km_export.h"

namespace rwd::km_command {
namespace {

struct KmOptions {
    TtdOptions run;
    std::string sweep = kDefaultSweepGaps;
    std::string out;
};

CLI::Validator gap_list() {
    return CLI::Validator(
        [](const std::string& value) { return refusal_line(read_gap_list(value).refusal_text); },
        "GAP,...");
}

nlohmann::ordered_json figure(const std::optional<double>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

CommandAction setup(CLI::App& command) {
    auto options = std::make_shared<KmOptions>();
    add_ttd_options(command, options->run);
    command
        .add_option("--sweep", options->sweep,
                    "Gap della sensibilità in giorni separati da virgole, come digitati nella "
                    "finestra (il gap dell'analisi si aggiunge sempre)")
        ->capture_default_str()
        ->check(gap_list());
    command
        .add_option("--out", options->out,
                    "Cartella di lavoro .xlsx da scrivere con i fogli KM, A rischio, "
                    "Sensibilità e Parametri")
        ->check(file_name());
    return [options] {
        if (const auto source = overwritten_source(options->out, {options->run.file}))
            return report_failure("Errore Salvataggio", output_is_source_text(*source));
        auto outcome = run_ttd_options(options->run);
        if (const int* exit_code = std::get_if<int>(&outcome))
            return *exit_code;
        const TtdCommandRun& ttd = std::get<TtdCommandRun>(outcome);
        const TtdRunSource source{options->run.file, ttd.inputs, local_now()};
        const KaplanMeier km = kaplan_meier(ttd.run.df_calc);
        const std::vector<SweepRow> sweep =
            gap_sweep(ttd.agg_df, ttd.inputs,
                      sweep_gaps(*read_gap_list(options->sweep).value, ttd.inputs.gapTTD));
        if (!options->out.empty()) {
            try {
                write_km_workbook(options->out, km, sweep, source);
            } catch (const std::exception& e) {
                return report_failure(kCurveSaveErrorTitle, curve_export_error_text(e.what()));
            }
        }
        const nlohmann::ordered_json summary = {
            {"n", km.n},
            {"events", km.events},
            {"censored", km.censored},
            {"excluded", km.excluded},
            {"median", nlohmann::ordered_json{{"months", figure(km.median.months)},
                                              {"lower", figure(km.median.lower)},
                                              {"upper", figure(km.median.upper)}}}};
        std::string head = summary.dump();
        head.pop_back();  // the closing brace: the tables follow
        std::cout << head << ",\n\"curve\": " << table_json_text(km_curve_table(km))
                  << ",\n\"marks\": " << table_json_text(km_marks_table(km))
                  << ",\n\"sweep\": " << table_json_text(sweep_table(sweep)) << "}\n";
        return 0;
    };
}

[[maybe_unused]] const bool registered = register_command(
    {"km",
     "Kaplan–Meier della persistenza in trattamento dall'analisi TTD di FILE (stesse opzioni di "
     "ttd): conteggi, mediana con IC 95%, curva, valori ai mesi 0-72 e sensibilità al gap come "
     "oggetto JSON; con --out scrive la cartella di lavoro dell'esportazione.",
     setup});

}  // namespace
}  // namespace rwd::km_command
