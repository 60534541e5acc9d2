/*
 * Counts, per calendar year, the codes dispensed and those dispensed for the first time. Each
 * code's readable dates are reduced to years and added to an ordered map, which then becomes the
 * output table, so the rows come out by ascending year.
 */
#include "cohort/yearly_cases.h"

#include <algorithm>
#include <map>
#include <vector>

namespace rwd {
namespace {

struct YearCounts {
    std::int64_t totali = 0;
    std::int64_t incidenti = 0;
};

}  // namespace

std::optional<Table> casi_annuali(const CohortRows& rows) {
    const Column& dates = *rows.dos_dates;
    const RowGroups& by_code = rows.by_code;
    // Each code counts once in every year it was dispensed, and as incident in the
    // year of its earliest dispensing.
    std::map<std::int64_t, YearCounts> years;
    std::vector<std::int64_t> code_years;
    for (std::size_t g = 0; g < by_code.count(); ++g) {
        code_years.clear();
        // The rows of group g stand from start[g] up to, but not including, start[g + 1].
        for (std::size_t i = by_code.start[g]; i < by_code.start[g + 1]; ++i) {
            const std::size_t r = by_code.rows[i];
            if (!dates.is_missing(r))
                code_years.push_back(dates.datetime(r).year());
        }
        if (code_years.empty())
            continue;
        // Sorting puts the earliest year in front and equal years side by side, which std::unique
        // needs. A code with 2021, 2020 and 2020 adds one incident to 2020 and one to the total of
        // both 2020 and 2021.
        std::sort(code_years.begin(), code_years.end());
        ++years[code_years.front()].incidenti;
        const auto distinct_end = std::unique(code_years.begin(), code_years.end());
        for (auto y = code_years.begin(); y != distinct_end; ++y)
            ++years[*y].totali;
    }
    if (years.empty())
        return std::nullopt;

    const Table& table = rows.table;
    Column anno = table.new_column(), tot = table.new_column(), inc = table.new_column(),
           prev = table.new_column();
    for (const auto& [year, counts] : years) {
        anno.push_integer(year);
        tot.push_integer(counts.totali);
        inc.push_integer(counts.incidenti);
        // Cannot be negative: a code's incident year is also one of the years it adds to the
        // total.
        prev.push_integer(counts.totali - counts.incidenti);
    }
    Table out(table.pool());
    out.add_column(Cell("anno"), std::move(anno));
    out.add_column(Cell("Totali"), std::move(tot));
    out.add_column(Cell("Incidenti"), std::move(inc));
    out.add_column(Cell("Prevalenti"), std::move(prev));
    return out;
}

}  // namespace rwd
