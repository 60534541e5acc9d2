#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/data/xlsx/zip_archive.h"

namespace rwd::xlsx {

// Where the parts of a workbook are, as its relationships say.
struct WorkbookParts {
    std::string sheet;  // the first worksheet in workbook order
    std::optional<std::string> shared_strings;
    std::optional<std::string> styles;
    bool date1904 = false;
};

// Follows _rels/.rels to the workbook, reads its sheet list and date system,
// and its relationships to the first worksheet, the shared strings and the styles.
WorkbookParts locate_workbook_parts(const ZipArchive& archive);

// The part a relationship target names, seen from part `source`: absolute
// targets ("/xl/x.xml") from the package root, others from the source's folder,
// with "." and ".." segments and %-escapes resolved.
std::string resolve_target(std::string_view source, std::string_view target);

// Inflated-size bounds per kind of part.
inline constexpr std::uint64_t kMaxSheetBytes = std::uint64_t{4} << 30;
inline constexpr std::uint64_t kMaxSharedStringsBytes = std::uint64_t{1} << 30;
inline constexpr std::uint64_t kMaxStylesBytes = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kMaxSmallPartBytes = std::uint64_t{64} << 20;

}  // namespace rwd::xlsx
