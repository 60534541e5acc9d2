#pragma once

#include <string>

#include "common/data/table.h"

namespace rwd {

// Days in a month of 365/12 days, the unit of `pers_mesi`.
inline constexpr double kAdherenceDaysPerMonth = 30.416666666666668;

// One figure for each of the three ratios; not-a-number where there is none.
struct RatioMeans {
    double MPR;
    double PDC;
    double PDCc;
};

struct AdherenceSummary {
    // Over all rows that have a value, rows without a code included.
    RatioMeans global_means;
    // Product sums over the codes divided by their total `pers`.
    RatioMeans weighted_means;
    // One row per code, ascending: code, MPR, PDC, PDCc, pers, prod_MPR, prod_PDC,
    // prod_PDCc, MPR_pond, PDC_pond, PDCc_pond, pers_mesi.
    Table result_df;
};

// Throws rwd::Error "Colonne mancanti. Servono: [...]" unless code, pwp, MPR,
// PDC and PDCc are all columns under exactly these names.
void check_adherence_columns(const Table& df);

// The per-code table and the overall means. A text or date-time in pwp, MPR,
// PDC or PDCc is an rwd::Error naming the column, the row and the value, and so
// is a number that cannot be: infinite, negative, or a PDC or PDCc above 1.
AdherenceSummary summarise_adherence(const Table& df);

// The fixed-width text of the overall means, three decimals ("nan" where none).
std::string stats_text(const AdherenceSummary& summary);

}  // namespace rwd
