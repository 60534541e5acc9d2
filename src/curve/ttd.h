#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/data/datetime.h"
#include "common/data/table.h"

namespace rwd {

// Days per month of the TTD figures (not 30.4375).
inline constexpr double kTtdDaysPerMonth = 30.44;

// The month marks of the mark table, in order.
inline constexpr std::array<int, 8> MONTH_THRESHOLDS = {3, 6, 12, 24, 36, 48, 60, 72};

// The choices of one TTD run.
struct TtdInputs {
    long long gapTTD = 0;  // days, at least 0
    DateTime dchius;       // closing date
    double mciclo = 0;     // days, at least 0, may have a fraction
};

// Where a TTD run came from, for the reports made of it later.
struct TtdRunSource {
    std::string file;  // the working file as the user named it; a set, its paths joined by ", "
    TtdInputs inputs;
    DateTime run_time;  // local date and time of the run
    // The files the run was read from, which no report of it may be saved over.
    std::vector<std::string> files = {};
};

// The tables of one TTD run.
struct TtdRun {
    DateTime puntoxKM;  // closing date minus the gap
    Table df_calc;      // the span table with dmaxTc, durata_mesi, fup and xKM appended
    Table results_df;   // one row per month mark: Mese, Totale, Chiusi, Pct_Chiusi, Pct_Aperti
};

// The closing date minus the gap. Throws Error when it leaves the calendar.
DateTime punto_xkm(const TtdInputs& inputs);

// The refusal of a closing date on a day before every patient's first dispensing
// (closing_date.h); a close before only some of them is a run like any other.
std::optional<std::string> ttd_closing_date_refusal(const Table& agg_df, DateTime dchius);

// Runs the analysis on a span table (code, dminT, dmaxT, diff_days). A patient
// without any dated dispensing keeps its row with every computed cell empty.
// Throws Error when a date leaves the calendar (gap or cycle too large) and with
// the refusal of a closing date before every first dispensing.
TtdRun compute_ttd(const Table& agg_df, const TtdInputs& inputs);

// The mark table of a per-patient TTD table.
Table ttd_marks(const Table& df_calc);

// Writes the per-patient TTD table as the "xKaplanM" workbook, durata_mesi and xKM
// yellow and bold from the header down. Throws WorkbookError, leaving any existing file.
void write_xkm(const std::string& path, const Table& df_calc);

}  // namespace rwd
