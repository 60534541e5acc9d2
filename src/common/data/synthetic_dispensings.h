#pragma once

#include <cstdint>

#include "common/data/table.h"

namespace rwd {

// Made-up dispensing records for demos and benchmarks, the same for the same
// patients and seed on every machine. Columns: code, ddn, sex, drug_id, dos, mg,
// mg_del, pdd, hospital; about 20 dispensings per patient, roughly every 28
// days with occasional gaps of months, from 2018 to the end of 2024, in
// patient then date order; about 0.5% of mg_del, pdd and hospital cells are
// missing. Throws std::invalid_argument for a negative number of patients.
Table make_synthetic_dispensings(int patients, std::uint64_t seed);

}  // namespace rwd
