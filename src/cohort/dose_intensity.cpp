#include "cohort/dose_intensity.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/data/aggregate.h"
#include "common/data/error.h"
#include "common/data/group_by.h"

namespace rwd {
namespace {

// Worksheet row of a table row: the headings take row 1.
std::int64_t sheet_row(std::size_t r) {
    return static_cast<std::int64_t>(r) + 2;
}

// A dose or quantity that cannot be, named by its cell as the adherence measures name it.
// Texts are left to the arithmetic that refuses them; booleans count as 0 and 1.
void check_amount(const Column& values, std::size_t r, std::string_view name, std::int64_t row) {
    double value = 0.0;
    if (values.kind(r) == Kind::Integer)
        value = static_cast<double>(values.integer(r));
    else if (values.kind(r) == Kind::Real)
        value = values.real(r);
    else
        return;
    if (!std::isfinite(value))
        throw Error(fmt::format("Valore non numerico in '{}' alla riga {}: {}", name, row,
                                cell_text(values.cell(r))));
    if (value < 0.0)
        throw Error(fmt::format("Valore negativo in '{}' alla riga {}: {}", name, row,
                                cell_text(values.cell(r))));
}

double first_pdd(const Column& pdds, std::size_t r, const Column& codes) {
    switch (pdds.kind(r)) {
        case Kind::Integer:
        case Kind::Boolean:
            return static_cast<double>(pdds.integer(r));
        case Kind::Real:
            return pdds.real(r);
        default:
            throw Error("impossibile calcolare la dose standard del codice '" +
                        cell_text(codes.cell(r)) + "': la pdd della prima dispensazione, '" +
                        cell_text(pdds.cell(r)) + "' (" + std::string(kind_name(pdds.kind(r))) +
                        "), non è un numero");
    }
}

}  // namespace

std::optional<double> dose_intensity(const CohortRows& rows, const DoseColumns& columns,
                                     std::int64_t gciclo) {
    const Table& table = rows.table;
    const Column& dos = *rows.dos_dates;
    const Column& pdd = table.column(columns.pdd);
    const Column& mg_del = table.column(columns.mg_del);
    // A row with an unreadable date is left out like one with a missing cell.
    RowGroups groups = filter_groups(rows.by_code, [&](std::size_t r) {
        return !dos.is_missing(r) && !pdd.is_missing(r) && !mg_del.is_missing(r);
    });
    if (groups.count() == 0)
        return std::nullopt;
    std::vector<std::size_t> used = groups.rows;
    std::sort(used.begin(), used.end());
    for (const std::size_t r : used)
        check_amount(mg_del, r, "mg_del", sheet_row(r));

    // In date order (ties in file order), each code's first row is its earliest
    // dispensing; no cell of a used row is missing, so its PDDs and its row come from
    // that same row, and mg_rec adds its code's quantities in that order.
    for (std::size_t g = 0; g < groups.count(); ++g) {
        std::stable_sort(
            groups.rows.begin() + static_cast<std::ptrdiff_t>(groups.start[g]),
            groups.rows.begin() + static_cast<std::ptrdiff_t>(groups.start[g + 1]),
            [&](std::size_t a, std::size_t b) { return dos.datetime(a) < dos.datetime(b); });
    }
    Table per_code(table.pool());
    per_code.add_column(Cell("code"), aggregate(table.column(rows.code), Aggregate::First, groups));
    per_code.add_column(Cell("PDDs"), aggregate(pdd, Aggregate::First, groups, "pdd"));
    Column first_rows = per_code.new_column();
    for (std::size_t g = 0; g < groups.count(); ++g)
        first_rows.push_integer(sheet_row(groups.rows[groups.start[g]]));
    per_code.add_column(Cell("PDDs_row"), std::move(first_rows));
    per_code.add_column(Cell("first"), aggregate(dos, Aggregate::Min, groups, "dos"));
    per_code.add_column(Cell("last"), aggregate(dos, Aggregate::Max, groups, "dos"));
    per_code.add_column(Cell("mg_rec"), aggregate(mg_del, Aggregate::Sum, groups, "mg_del"));
    Column rapporto = per_code.new_column();
    rapporto.reserve(per_code.row_count());
    const Column& pdds = per_code.column(1);
    const Column& mg_rec = per_code.column(5);
    for (std::size_t r = 0; r < per_code.row_count(); ++r) {
        const std::int64_t gg_tr =
            floor_days_between(per_code.column(3).datetime(r), per_code.column(4).datetime(r)) +
            gciclo;
        const double pdd = first_pdd(pdds, r, per_code.column(0));
        check_amount(pdds, r, "pdd", per_code.column(2).integer(r));
        const double mg_stand = pdd * static_cast<double>(gg_tr);
        if (mg_stand == 0.0) {
            rapporto.push_missing();
        } else {
            rapporto.push_real(mg_rec.cell(r).as_double() / mg_stand);
        }
    }
    const Cell mean = aggregate_column(rapporto, Aggregate::Mean, "rapporto");
    if (mean.is_missing())
        return std::nullopt;
    return mean.as_double() * 100.0;
}

}  // namespace rwd
