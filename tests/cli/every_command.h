#pragma once

#include <string>
#include <vector>

namespace rwd::test {

// One run of every command that reads a working file, with "FILE" standing for the
// working file's arguments and "OUT" for an output name: the runs whose outputs the
// equality tests compare.
inline const std::vector<std::vector<std::string>>& every_command_on_a_file() {
    static const std::vector<std::vector<std::string>> commands = {
        {"info", "FILE", "--cycle", "30"},
        {"preview", "FILE", "--rows", "0", "--json"},
        {"aggregate", "FILE", "--group", "code,drug_id,dos", "--max", "ddn,sex", "--sum", "mg",
         "--out", "OUT"},
        {"pseudo", "FILE", "--out", "OUT"},
        {"span", "FILE", "--out", "OUT"},
        {"ttd", "FILE", "--gap", "60", "--close", "31-12-2024", "--out", "OUT"},
        // Its workbook holds the time of the run: the figures are compared as printed.
        {"km", "FILE", "--gap", "60", "--close", "31-12-2024", "--sweep", "30,90"},
        {"cohort", "FILE", "--cycle", "30"},
        {"adherence-measures", "FILE", "--gap", "30", "--close", "31-12-2024", "--out", "OUT"},
        // The demo has no adherence measures: every form of it fails alike.
        {"adherence", "FILE"},
    };
    return commands;
}

}  // namespace rwd::test
