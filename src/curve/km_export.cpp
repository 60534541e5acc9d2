#include "curve/km_export.h"

#include <initializer_list>

#include "common/data/suite_version.h"
#include "common/data/table_file.h"

namespace rwd {
namespace {

Table with_headings(Table table, std::initializer_list<const char*> headings) {
    std::size_t c = 0;
    for (const char* heading : headings)
        table.rename_column(c++, Cell(heading));
    return table;
}

}  // namespace

Table km_parameters(const TtdRunSource& source) {
    Table table;
    const auto add = [&table](const char* heading, const Cell& value) {
        Column column = table.new_column();
        column.push(value);
        table.add_column(Cell(heading), std::move(column));
    };
    add("File", Cell(source.file));
    add("Data di chiusura", Cell(source.inputs.dchius));
    add("Gap (giorni)", Cell(static_cast<std::int64_t>(source.inputs.gapTTD)));
    add("Lunghezza ciclo (giorni)", Cell(source.inputs.mciclo));
    add("Punto xKM", Cell(punto_xkm(source.inputs)));
    add("Data e ora dell'analisi", Cell(source.run_time));
    add("Versione RWD Suite", Cell(suite_version()));
    return table;
}

void write_km_workbook(const std::string& path, const KaplanMeier& km,
                       const std::vector<SweepRow>& sweep, const TtdRunSource& source) {
    const Table curve = with_headings(
        km_curve_table(km),
        {"Mesi", "A rischio", "Eventi", "Censurati", "S(t)", "IC 95% inf.", "IC 95% sup."});
    const Table marks = with_headings(
        km_marks_table(km),
        {"Mese", "N. a rischio", "Eventi cumulati", "S(t)", "IC 95% inf.", "IC 95% sup."});
    const Table gaps =
        with_headings(sweep_table(sweep), {"Gap (giorni)", "N", "Eventi", "Mediana (mesi)",
                                           "IC 95% inf.", "IC 95% sup.", "S(6)", "S(12)", "S(24)"});
    const Table parameters = km_parameters(source);
    write_table_file(
        path,
        {{"KM", curve}, {"A rischio", marks}, {"Sensibilità", gaps}, {"Parametri", parameters}});
}

}  // namespace rwd
