#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/data/table.h"

namespace rwd::test {

// Part name -> part content of a zip package.
using Parts = std::map<std::string, std::string>;

// Writes the parts, deflated, as a zip archive at `path`.
void write_zip(const std::filesystem::path& path, const Parts& parts);

// The parts of the zip package at `path`, each inflated.
Parts read_zip(const std::filesystem::path& path);

// The parts of a minimal workbook whose one worksheet has `sheet_data` inside
// <sheetData>; shared strings and styles are added when given.
struct WorkbookSpec {
    std::string sheet_data;
    std::vector<std::string> shared_strings;  // each becomes <si><t>text</t></si>
    std::string styles;                       // a whole styles part, or none
    bool date1904 = false;
};
Parts workbook_parts(const WorkbookSpec& spec);

// A styles part whose cell formats (s = 0, 1, ...) use the number formats
// `xf_formats`, with the custom formats `custom` (id -> format code).
std::string styles_part(const std::vector<int>& xf_formats,
                        const std::map<int, std::string>& custom = {});

// A folder of its own under the system's temporary folder, removed on destruction.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// The whole content of a file, and the sorted names in a folder.
std::string file_bytes(const std::filesystem::path& file);
std::vector<std::string> folder_entries(const std::filesystem::path& folder);

// Writes the parts as a workbook file and reads it back with read_workbook.
Table read_parts(const Parts& parts);

// Worksheet n of a workbook (1 is the first), read as the first one of a copy in which it
// trades places with the first.
Table read_sheet(const std::filesystem::path& file, int n);

// The table as lines of cells, the names first: "i:2" integer, "r:2.5" real,
// "t:abc" text, "d:2024-03-05 00:00:00" date-time, "b:True" boolean, "-" missing,
// cells joined with " | ".
std::vector<std::string> table_lines(const Table& table);

}  // namespace rwd::test
