/*
 * Works out each code's age at its first treatment, then averages it over all codes or over those
 * of one sex. The per-code table made by eta_per_code is the input of both means, which join or
 * filter it by its `code` and `age` columns. Having nothing to average gives an empty optional,
 * not a zero.
 */
#include "cohort/age_at_first_treatment.h"

#include "common/data/aggregate.h"
#include "common/data/date_coercion.h"
#include "common/data/group_by.h"
#include "common/data/join.h"
#include "common/data/table_ops.h"

namespace rwd {
namespace {

std::optional<double> real_of(const Cell& mean) {
    if (mean.is_missing())
        return std::nullopt;
    return mean.as_double();
}

}  // namespace

std::optional<Table> eta_per_code(const CohortRows& rows, std::size_t ddn) {
    // Dereferenced unchecked: the caller must have built `rows` with a `dos` column.
    const Column& dos = *rows.dos_dates;
    const Column births = coerce_dates(rows.table.column(ddn));
    // Both dates must be readable on the same row, so a row with only one of them counts towards
    // neither minimum.
    const RowGroups groups = filter_groups(
        rows.by_code, [&](std::size_t r) { return !dos.is_missing(r) && !births.is_missing(r); });
    if (groups.count() == 0)
        return std::nullopt;

    Table earliest(rows.table.pool());
    earliest.add_column(Cell("code"),
                        aggregate(rows.table.column(rows.code), Aggregate::First, groups));
    earliest.add_column(Cell("dos"), aggregate(dos, Aggregate::Min, groups, "dos"));
    earliest.add_column(Cell("ddn"), aggregate(births, Aggregate::Min, groups, "ddn"));
    Column age = earliest.new_column();
    age.reserve(earliest.row_count());
    for (std::size_t r = 0; r < earliest.row_count(); ++r) {
        // Birth 01-01-1980 and first dispensing 01-01-2000 are 7305 days apart, 631152000 seconds,
        // which gives 20.0.
        age.push_real(
            seconds_between(earliest.column(2).datetime(r), earliest.column(1).datetime(r)) /
            kSecondsPerYear);
    }
    Table out = select(earliest, {0});
    out.add_column(Cell("age"), std::move(age));
    return out;
}

std::optional<double> mean_age(const Table& df_eta_per_code) {
    return real_of(aggregate_column(df_eta_per_code.column("age"), Aggregate::Mean, "age"));
}

std::optional<double> mean_age_of_sex(const Table& df_eta_per_code, const Table& df_sesso_minimo,
                                      std::string_view sex) {
    const Table joined = join(df_eta_per_code, df_sesso_minimo, std::vector<std::string>{"code"});
    const Column& sexes = joined.column("sex");
    // The kind is tested first, so text() is read only from text cells.
    const Table of_sex = filter(
        joined, [&](std::size_t r) { return sexes.kind(r) == Kind::Text && sexes.text(r) == sex; });
    return real_of(aggregate_column(of_sex.column("age"), Aggregate::Mean, "age"));
}

}  // namespace rwd
