#include "cohort/dose_intensity.h"

#include <fmt/format.h>

#include <cmath>
#include <string_view>

#include "common/data/aggregate.h"
#include "common/data/date_coercion.h"
#include "common/data/error.h"
#include "common/data/group_by.h"
#include "common/data/sort.h"
#include "common/data/table_ops.h"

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

std::optional<double> dose_intensity(const Table& table, const DoseColumns& columns,
                                     std::int64_t gciclo) {
    Table rows(table.pool());
    rows.add_column(Cell("code"), table.column(columns.code));
    rows.add_column(Cell("dos"), coerce_dates(table.column(columns.dos)));
    rows.add_column(Cell("pdd"), table.column(columns.pdd));
    rows.add_column(Cell("mg_del"), table.column(columns.mg_del));
    Column row_numbers = rows.new_column();
    for (std::size_t r = 0; r < table.row_count(); ++r)
        row_numbers.push_integer(sheet_row(r));
    rows.add_column(Cell("row"), std::move(row_numbers));
    // A row with an unreadable date is left out like one with a missing cell.
    const Table used = filter(rows, [&](std::size_t r) {
        for (std::size_t c = 0; c < rows.column_count(); ++c) {
            if (rows.column(c).is_missing(r))
                return false;
        }
        return true;
    });
    if (used.row_count() == 0)
        return std::nullopt;
    for (std::size_t r = 0; r < used.row_count(); ++r)
        check_amount(used.column(3), r, "mg_del", used.column(4).integer(r));

    // In date order, each code's first row is its earliest dispensing; no cell of a used
    // row is missing, so its PDDs and its row come from that same row.
    const Table per_code = group_by(sort_rows(used, {{1}}), {0},
                                    {{2, Aggregate::First, Cell("PDDs")},
                                     {4, Aggregate::First, Cell("PDDs_row")},
                                     {1, Aggregate::Min, Cell("first")},
                                     {1, Aggregate::Max, Cell("last")},
                                     {3, Aggregate::Sum, Cell("mg_rec")}});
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
