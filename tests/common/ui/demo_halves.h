#pragma once

#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "common/data/table_file.h"
#include "common/data/table_ops.h"
#include "common/data/workbook_reader.h"

namespace rwd::test {

// The demo workbook and the same rows as two extracts of one cohort: the first half as a
// workbook, the rest as a CSV file with its columns in reverse order, named so that their
// names give the rows' order.
struct DemoHalves {
    std::string whole = RWD_EXAMPLES "/dispensazioni_demo.xlsx";
    std::string first;
    std::string second;
    std::vector<std::string> set() const { return {first, second}; }
};

inline DemoHalves write_demo_halves(const std::filesystem::path& folder) {
    DemoHalves halves;
    halves.first = (folder / "1_gennaio.xlsx").string();
    halves.second = (folder / "2_febbraio.csv").string();
    const Table demo = read_workbook(halves.whole);
    const auto rows = [](std::size_t from, std::size_t to) {
        std::vector<std::size_t> picked(to - from);
        std::iota(picked.begin(), picked.end(), from);
        return picked;
    };
    const std::size_t half = demo.row_count() / 2;
    write_table_file(halves.first, take_rows(demo, rows(0, half)));
    std::vector<std::size_t> reversed(demo.column_count());
    std::iota(reversed.rbegin(), reversed.rend(), std::size_t{0});
    write_table_file(halves.second,
                     select(take_rows(demo, rows(half, demo.row_count())), reversed));
    return halves;
}

}  // namespace rwd::test
