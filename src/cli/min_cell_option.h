#pragma once

#include <CLI/CLI.hpp>

#include <optional>

namespace rwd {

// Declares --min-cell K on a command that prints counts of people: given, every such count
// from 1 to K-1 is printed as the text "<K" and what is computed from it as "—"; absent, the
// command prints exactly what it printed before.
void add_min_cell_option(CLI::App& command, std::optional<int>& min_cell);

}  // namespace rwd
