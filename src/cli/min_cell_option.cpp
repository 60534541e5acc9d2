/*
 * Declares --min-cell as an optional number, so that a command can tell an absent threshold from a
 * given 0.
 */
#include "cli/min_cell_option.h"

#include "cli/command.h"

namespace rwd {

void add_min_cell_option(CLI::App& command, std::optional<int>& min_cell) {
    command
        .add_option("--min-cell", min_cell,
                    "Soglia celle piccole: i conteggi di persone da 1 a K-1 appaiono come \"<K\" "
                    "e le cifre calcolate da essi come \"—\" (0 la disattiva)")
        ->check(whole_non_negative());
}

}  // namespace rwd
