#pragma once

#include <string>
#include <vector>

#include "common/data/xlsx/zip_archive.h"

namespace rwd::xlsx {

// For each cell format (the `s` index of a cell), whether it shows a date or time.
std::vector<bool> read_date_styles(const ZipArchive& archive, const std::string& part);

}  // namespace rwd::xlsx
