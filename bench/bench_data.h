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

}  // namespace rwd
