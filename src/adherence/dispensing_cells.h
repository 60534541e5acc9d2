#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/data/table.h"

namespace rwd {

// Throws MissingColumnError "Colonne mancanti. Servono: [...]", naming the whole
// list, unless code, dos, mg and pdd (and drug_id by drug) are columns under
// exactly these names.
void check_dispensing_columns(const Table& df, bool by_drug);
// Whether code, dos, mg and pdd are all there: a workbook of dispensings.
bool has_dispensing_columns(const Table& df);

// The dos, mg and pdd of every row; nothing where the cell is empty (missing or
// blank text). Days count from 1970-01-01, the time of day dropped.
struct DispensingCells {
    std::vector<std::optional<std::int64_t>> day;
    std::vector<std::optional<double>> mg;
    std::vector<std::optional<double>> pdd;
};

// Reads every row, in row order and within a row dos, mg, pdd; the first bad
// cell throws an Error naming the column, the workbook row and the value: a
// dos that the suite's date coercion cannot read, an mg or pdd that is not a
// finite number (text, boolean, date) or is negative.
DispensingCells read_dispensing_cells(const Table& df);

}  // namespace rwd
