#include "cohort/yearly_cases.h"

#include "common/data/aggregate.h"
#include "common/data/date_coercion.h"
#include "common/data/group_by.h"
#include "common/data/join.h"
#include "common/data/sort.h"
#include "common/data/table_ops.h"

namespace rwd {
namespace {

Column years_of(const Table& table, const Column& dates) {
    Column years = table.new_column();
    years.reserve(dates.size());
    for (std::size_t r = 0; r < dates.size(); ++r)
        years.push_integer(dates.datetime(r).year());
    return years;
}

std::int64_t count_or_zero(const Column& counts, std::size_t r) {
    return counts.is_missing(r) ? 0 : counts.integer(r);
}

}  // namespace

std::optional<Table> casi_annuali(const Table& table, std::size_t code, std::size_t dos) {
    Table rows(table.pool());
    rows.add_column(Cell("code"), table.column(code));
    rows.add_column(Cell("dos"), coerce_dates(table.column(dos)));
    Table used = filter(rows, [&](std::size_t r) {
        return !rows.column(0).is_missing(r) && !rows.column(1).is_missing(r);
    });
    if (used.row_count() == 0)
        return std::nullopt;
    used.add_column(Cell("anno"), years_of(used, used.column(1)));

    const Table totali = group_by(used, {2}, {{0, Aggregate::DistinctCount, Cell("Totali")}});

    const Table first = group_by(used, {0}, {{1, Aggregate::Min, Cell("dos")}});
    Table incident_years(first.pool());
    incident_years.add_column(Cell("anno"), years_of(first, first.column(1)));
    const Table incidenti =
        group_by(incident_years, {0}, {{0, Aggregate::Size, Cell("Incidenti")}});

    JoinOptions every_year;
    every_year.kind = JoinKind::Outer;
    const Table both =
        sort_rows(join(totali, incidenti, std::vector<std::string>{"anno"}, every_year), {{0}});
    Column tot = both.new_column(), inc = both.new_column(), prev = both.new_column();
    for (std::size_t r = 0; r < both.row_count(); ++r) {
        const std::int64_t t = count_or_zero(both.column(1), r);
        const std::int64_t i = count_or_zero(both.column(2), r);
        tot.push_integer(t);
        inc.push_integer(i);
        prev.push_integer(t - i);
    }
    Table out = select(both, {0});
    out.add_column(Cell("Totali"), std::move(tot));
    out.add_column(Cell("Incidenti"), std::move(inc));
    out.add_column(Cell("Prevalenti"), std::move(prev));
    return out;
}

}  // namespace rwd
