#include "curve/gap_sweep.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "common/data/table_ops.h"
#include "common/data/text_utils.h"
#include "curve/ttd_columns.h"

namespace rwd {
namespace {

constexpr const char* kHowToWrite =
    "Scrivi i gap in giorni (numeri interi da 0 in su) separati da virgole, per esempio "
    "0, 30, 60, 90, 180.";

PromptCheck<std::vector<long long>> refused(std::string text) {
    return {std::nullopt, "Valore non valido", std::move(text) + "\n" + kHowToWrite};
}

}  // namespace

PromptCheck<std::vector<long long>> read_gap_list(std::string_view typed) {
    std::vector<long long> gaps;
    if (trim_blanks(typed).empty())
        return {gaps, {}, {}};
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = typed.find(',', start);
        const std::string_view entry = trim_blanks(typed.substr(start, comma - start));
        if (entry.empty())
            return refused("Elenco dei gap non valido: c'è una voce vuota.");
        const PromptCheck<long long> gap = check_integer_answer(entry, 0);
        if (!gap.value)
            return refused(fmt::format("Gap non valido: \"{}\".", entry));
        gaps.push_back(*gap.value);
        if (comma == std::string_view::npos)
            return {gaps, {}, {}};
        start = comma + 1;
    }
}

std::vector<long long> sweep_gaps(std::vector<long long> listed, long long run_gap) {
    listed.push_back(run_gap);
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    return listed;
}

std::vector<SweepRow> gap_sweep(const Table& spans, const TtdInputs& run,
                                const std::vector<long long>& gaps) {
    const Table agg_df = select_by_name(
        spans, {ttd_columns::code, ttd_columns::dminT, ttd_columns::dmaxT, ttd_columns::diff_days});
    std::vector<SweepRow> rows;
    for (const long long gap : gaps) {
        const KaplanMeier km =
            kaplan_meier(compute_ttd(agg_df, {gap, run.dchius, run.mciclo}).df_calc);
        rows.push_back({gap, km.n, km.events, km.median, km_value_at(km, 6).survival,
                        km_value_at(km, 12).survival, km_value_at(km, 24).survival});
    }
    return rows;
}

Table sweep_table(const std::vector<SweepRow>& rows) {
    Table table;
    Column gap = table.new_column(), n = table.new_column(), events = table.new_column(),
           median = table.new_column(), lower = table.new_column(), upper = table.new_column(),
           s6 = table.new_column(), s12 = table.new_column(), s24 = table.new_column();
    for (const SweepRow& row : rows) {
        gap.push_integer(row.gap);
        n.push_integer(row.n);
        events.push_integer(row.events);
        push_figure(median, row.median.months);
        push_figure(lower, row.median.lower);
        push_figure(upper, row.median.upper);
        push_figure(s6, row.s6);
        push_figure(s12, row.s12);
        push_figure(s24, row.s24);
    }
    table.add_column(Cell("gap"), std::move(gap));
    table.add_column(Cell("n"), std::move(n));
    table.add_column(Cell("events"), std::move(events));
    table.add_column(Cell("median"), std::move(median));
    table.add_column(Cell("lower"), std::move(lower));
    table.add_column(Cell("upper"), std::move(upper));
    table.add_column(Cell("s6"), std::move(s6));
    table.add_column(Cell("s12"), std::move(s12));
    table.add_column(Cell("s24"), std::move(s24));
    return table;
}

}  // namespace rwd
