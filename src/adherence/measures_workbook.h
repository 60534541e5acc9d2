#pragma once

#include <string>
#include <string_view>

#include "adherence/adherence_measures.h"

namespace rwd {

// The parameters of a computation as the rows of (parametro, valore): file (the
// base name given), close (a date, empty without one), gap, by_drug (a
// boolean), then the rows excluded for each reason.
Table measures_parameters(const AdherenceMeasures& measures, std::string_view file_name);

// Writes the sheets "Misure" (the measures) and "Parametri"; the adherence tool
// reads the first as it is. An existing file is replaced only once the new one
// is complete.
void write_measures_workbook(const std::string& path, const AdherenceMeasures& measures,
                             std::string_view file_name);

}  // namespace rwd
