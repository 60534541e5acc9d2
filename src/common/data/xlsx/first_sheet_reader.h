#pragma once

#include "common/data/table.h"
#include "common/data/xlsx/zip_archive.h"

namespace rwd::xlsx {

// The first worksheet of an opened workbook as a Table; defects are PartErrors.
Table read_first_sheet(const ZipArchive& archive);

}  // namespace rwd::xlsx
