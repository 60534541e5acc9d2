/*
 * Picks the exported columns from the per-code table, rounds their real numbers to three decimals
 * and writes the result as a single sheet.
 */
#include "adherence/adherence_export.h"

#include <cmath>

#include "adherence/adherence_texts.h"
#include "common/data/table_file.h"
#include "common/data/table_ops.h"

namespace rwd {
namespace {

Cell rounded(const Cell& cell) {
    if (cell.kind() != Kind::Real)
        return cell;
    // Half to even on the value scaled by 1000, as the usual analysis tools round.
    return Cell(std::nearbyint(cell.real() * 1000.0) / 1000.0);
}

}  // namespace

Table adherence_export_table(const Table& result_df) {
    const Table chosen = select_by_name(result_df, {"code", "pers", "pers_mesi", "MPR", "PDC",
                                                    "PDCc", "MPR_pond", "PDC_pond", "PDCc_pond"});
    Table out(chosen.pool());
    for (std::size_t c = 0; c < chosen.column_count(); ++c) {
        // Column 0 is the code, an identifier: rounding it could make two different real-valued
        // codes look the same, so it is copied as it stands.
        Column column = chosen.new_column();
        for (std::size_t r = 0; r < chosen.row_count(); ++r)
            column.push(c == 0 ? chosen.cell(r, c) : rounded(chosen.cell(r, c)));
        out.add_column(chosen.name(c), std::move(column));
    }
    return out;
}

void write_adherence_export(const std::string& path, const Table& result_df) {
    write_table_file(path, adherence_export_table(result_df), std::string(kAdherenceSheetName));
}

}  // namespace rwd
