#include "cohort/dose_intensity.h"

#include "common/data/aggregate.h"
#include "common/data/date_coercion.h"
#include "common/data/error.h"
#include "common/data/group_by.h"
#include "common/data/sort.h"
#include "common/data/table_ops.h"

namespace rwd {
namespace {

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

    // In date order, each code's first row is its earliest dispensing.
    const Table per_code = group_by(sort_rows(used, {{1}}), {0},
                                    {{2, Aggregate::First, Cell("PDDs")},
                                     {1, Aggregate::Min, Cell("first")},
                                     {1, Aggregate::Max, Cell("last")},
                                     {3, Aggregate::Sum, Cell("mg_rec")}});
    Column rapporto = per_code.new_column();
    rapporto.reserve(per_code.row_count());
    const Column& mg_rec = per_code.column(4);
    for (std::size_t r = 0; r < per_code.row_count(); ++r) {
        const std::int64_t gg_tr =
            floor_days_between(per_code.column(2).datetime(r), per_code.column(3).datetime(r)) +
            gciclo;
        const double mg_stand =
            first_pdd(per_code.column(1), r, per_code.column(0)) * static_cast<double>(gg_tr);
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
