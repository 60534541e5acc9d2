#pragma once

#include <string>

#include "common/data/table.h"

namespace rwd {

// The benchmark sample: 50,000 synthetic patients (seed 1), about 1,000,000
// dispensing rows of 9 columns.
const Table& sample_table();

// The sample as a workbook in the build's bench-data folder, written by the
// suite's writer on first use and reused by later runs.
const std::string& sample_workbook();

// The sample as an Italian-dialect CSV extract (";", decimal comma, dd/mm/yyyy,
// UTF-8 with BOM) beside the workbook, written on first use.
const std::string& sample_csv();

}  // namespace rwd
