#pragma once

#include <CLI/CLI.hpp>

#include "common/data/csv/csv_dialect.h"

namespace rwd {

// Declares --sep, --decimal, --date-format and --encoding on a command that
// reads a working file: what the user forces of a CSV or TXT file's dialect.
// A value that names nothing is wrong usage.
void add_csv_options(CLI::App& command, CsvChoices& choices);

}  // namespace rwd
