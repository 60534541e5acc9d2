/*
 * Reduces the rows to one sex per code, then counts the codes of a given sex in that smaller
 * table, so a code with many rows counts once.
 */
#include "cohort/patients_by_sex.h"

#include "common/data/aggregate.h"

namespace rwd {

Table sesso_minimo(const CohortRows& rows, std::size_t sex) {
    const Table& table = rows.table;
    Table out(table.pool());
    out.add_column(Cell("code"),
                   aggregate(table.column(rows.code), Aggregate::First, rows.by_code));
    out.add_column(Cell("sex"), aggregate(table.column(sex), Aggregate::Min, rows.by_code,
                                          table.name_text(sex)));
    return out;
}

std::int64_t count_sex(const Table& df_sesso_minimo, std::string_view sex) {
    const Column& column = df_sesso_minimo.column("sex");
    std::int64_t count = 0;
    for (std::size_t r = 0; r < column.size(); ++r) {
        // The kind is tested first, so a missing or numeric sex is passed over without being read
        // as text.
        if (column.kind(r) == Kind::Text && column.text(r) == sex)
            ++count;
    }
    return count;
}

}  // namespace rwd
