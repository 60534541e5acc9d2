#pragma once

#include <climits>
#include <cmath>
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
// blank text). Days count from 1970-01-01, the time of day dropped. Kept as plain
// numbers with a mark for an empty cell: optionals of ten million rows take 480 MB.
class DispensingCells {
  public:
    explicit DispensingCells(std::size_t rows);

    std::size_t size() const { return day_.size(); }
    std::optional<std::int64_t> day(std::size_t r) const {
        return day_[r] == kNoDay ? std::nullopt : std::optional<std::int64_t>(day_[r]);
    }
    std::optional<double> mg(std::size_t r) const { return amount(mg_[r]); }
    std::optional<double> pdd(std::size_t r) const { return amount(pdd_[r]); }

    void set(std::size_t r, std::optional<std::int64_t> day, std::optional<double> mg,
             std::optional<double> pdd);

  private:
    // Every date of the years 1 to 9999 is within 32 bits of days from 1970.
    static constexpr std::int32_t kNoDay = INT32_MIN;
    // An amount read is finite: NaN marks an empty cell.
    static std::optional<double> amount(double value) {
        return std::isnan(value) ? std::nullopt : std::optional<double>(value);
    }

    std::vector<std::int32_t> day_;
    std::vector<double> mg_;
    std::vector<double> pdd_;
};

// Reads every row, in row order and within a row dos, mg, pdd; the first bad
// cell throws an Error naming the column, the workbook row and the value: a
// dos that the suite's date coercion cannot read, an mg or pdd that is not a
// finite number (text, boolean, date) or is negative.
DispensingCells read_dispensing_cells(const Table& df);

}  // namespace rwd
