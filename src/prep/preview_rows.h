#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/data/table.h"

namespace rwd {

// What a preview table shows: the column headings and the first rows as texts.
struct PreviewRows {
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
};

// Every row: missing cells empty, date-times as "%Y-%m-%d" (with the time of
// day when there is one), other cells as their cell text.
PreviewRows preview_rows(const Table& table);

}  // namespace rwd
