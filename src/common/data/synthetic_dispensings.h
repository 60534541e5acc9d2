#pragma once

#include <cstdint>

#include "common/data/table.h"

namespace rwd {

// Made-up dispensing records for demos and benchmarks, the same for the same
// patients and seed on every machine. Columns: code, ddn, sex, drug_id, dos, mg,
// mg_del, pdd, hospital; about 20 dispensings per patient from 2018 to the end of
// 2024, in patient then date order. Each supplies 28 days (now and then 56) at the
// prescribed daily dose: mg = pdd × days, mg_del the same or, rarely, half; the next
// comes when the supply runs out, at each patient's own pace (a few late, a few
// early), with occasional breaks of months, so the dose intensity lies mostly
// between 80 and 105 %. About 0.5% of mg_del, pdd and hospital cells are missing.
// Throws std::invalid_argument for a negative number of patients.
Table make_synthetic_dispensings(int patients, std::uint64_t seed);

}  // namespace rwd
