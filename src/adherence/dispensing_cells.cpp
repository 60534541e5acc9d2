#include "adherence/dispensing_cells.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "common/data/date_coercion.h"
#include "common/data/error.h"
#include "common/data/text_utils.h"

namespace rwd {
namespace {

// Worksheet row of a table row: the headings take row 1.
std::size_t sheet_row(std::size_t r) {
    return r + 2;
}

bool is_empty(const CellView& cell) {
    return cell.is_missing() || (cell.kind == Kind::Text && trim_blanks(cell.text).empty());
}

std::optional<std::int64_t> read_day(const Column& dos, std::size_t r) {
    const CellView cell = dos.view(r);
    if (is_empty(cell))
        return std::nullopt;
    const std::optional<DateTime> date = try_to_datetime(cell);
    if (!date)
        throw Error(fmt::format("Data non valida in 'dos' alla riga {}: {}", sheet_row(r),
                                cell_text(cell.to_cell())));
    return floor_days_between(DateTime(), *date);
}

std::optional<double> read_amount(const Column& values, std::string_view name, std::size_t r) {
    const CellView cell = values.view(r);
    if (is_empty(cell))
        return std::nullopt;
    double value = 0.0;
    if (cell.kind == Kind::Integer)
        value = static_cast<double>(cell.integer);
    else if (cell.kind == Kind::Real && std::isfinite(cell.real))
        value = cell.real;
    else
        throw Error(fmt::format("Valore non numerico in '{}' alla riga {}: {}", name, sheet_row(r),
                                cell_text(cell.to_cell())));
    if (value < 0.0)
        throw Error(fmt::format("Valore negativo in '{}' alla riga {}: {}", name, sheet_row(r),
                                cell_text(cell.to_cell())));
    return value;
}

std::vector<const char*> dispensing_columns(bool by_drug) {
    return by_drug ? std::vector<const char*>{"code", "drug_id", "dos", "mg", "pdd"}
                   : std::vector<const char*>{"code", "dos", "mg", "pdd"};
}

bool has_columns(const Table& df, const std::vector<const char*>& names) {
    return std::all_of(names.begin(), names.end(),
                       [&df](const char* name) { return df.find(name).has_value(); });
}

}  // namespace

bool has_dispensing_columns(const Table& df) {
    return has_columns(df, dispensing_columns(false));
}

void check_dispensing_columns(const Table& df, bool by_drug) {
    const std::vector<const char*> needed = dispensing_columns(by_drug);
    if (!has_columns(df, needed))
        throw MissingColumnError(
            fmt::format("Colonne mancanti. Servono: ['{}']", fmt::join(needed, "', '")));
}

DispensingCells::DispensingCells(std::size_t rows)
    : day_(rows, kNoDay),
      mg_(rows, std::numeric_limits<double>::quiet_NaN()),
      pdd_(rows, std::numeric_limits<double>::quiet_NaN()) {}

void DispensingCells::set(std::size_t r, std::optional<std::int64_t> day, std::optional<double> mg,
                          std::optional<double> pdd) {
    if (day)
        day_[r] = static_cast<std::int32_t>(*day);
    if (mg)
        mg_[r] = *mg;
    if (pdd)
        pdd_[r] = *pdd;
}

DispensingCells read_dispensing_cells(const Table& df) {
    const Column& dos = df.column("dos");
    const Column& mg = df.column("mg");
    const Column& pdd = df.column("pdd");
    const std::size_t rows = df.row_count();
    DispensingCells cells(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        // Read in this order, so that the first bad cell of a row is the one named.
        const std::optional<std::int64_t> day = read_day(dos, r);
        const std::optional<double> amount = read_amount(mg, "mg", r);
        cells.set(r, day, amount, read_amount(pdd, "pdd", r));
    }
    return cells;
}

}  // namespace rwd
