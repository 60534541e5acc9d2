#pragma once

#include <string>
#include <vector>

#include "common/data/table.h"
#include "curve/gap_sweep.h"
#include "curve/kaplan_meier.h"
#include "curve/ttd.h"

namespace rwd {

// One row: file, closing date, gap, cycle length, xKM point, date and time of the run and the
// suite's version, under Italian headings.
Table km_parameters(const TtdRunSource& source);

// Writes the Kaplan–Meier workbook: "KM" (the curve), "A rischio" (the marks), "Sensibilità"
// (the sweep) and "Parametri", each with the figures of the printed tables under the
// headings the window shows. Throws WorkbookError, leaving any existing file.
void write_km_workbook(const std::string& path, const KaplanMeier& km,
                       const std::vector<SweepRow>& sweep, const TtdRunSource& source);

}  // namespace rwd
