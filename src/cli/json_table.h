#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

#include "common/data/table.h"

namespace rwd {

// A cell in JSON: integers and reals as numbers, a real always with a decimal
// point or an exponent (100.0, 1e+16) so that its kind survives, texts as
// strings, date-times as "YYYY-MM-DDTHH:MM:SS" (with ".ffffff" only when there
// is a fraction of a second), booleans as true/false, missing as null.
nlohmann::json cell_json(const CellView& cell);

// Writes {"columns": [...], "rows": [[...], ...]} one row at a time, so a large
// table never exists twice in memory; each row starts a line, and the object ends
// without a line break so that it can stand as a value. Texts that are not valid
// UTF-8 get U+FFFD.
void write_table_json(std::ostream& out, const Table& table);

}  // namespace rwd
