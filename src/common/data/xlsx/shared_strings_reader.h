#pragma once

#include <limits>
#include <string>
#include <vector>

#include "common/data/string_pool.h"
#include "common/data/xlsx/zip_archive.h"

namespace rwd::xlsx {

// A workbook's shared strings, interned once into the table's pool so that a
// cell costs an array lookup. An empty string has the id kEmptyText.
struct SharedStrings {
    static constexpr StringPool::Id kEmptyText = std::numeric_limits<StringPool::Id>::max();
    std::vector<StringPool::Id> ids;
};

// Reads the shared strings part: rich-text runs joined, phonetic runs left out,
// `_xHHHH_` escapes decoded.
SharedStrings read_shared_strings(const ZipArchive& archive, const std::string& part,
                                  StringPool& pool);

}  // namespace rwd::xlsx
