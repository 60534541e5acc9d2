#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace rwd::test {

// The text of one part of a written package.
std::string part_of(const std::filesystem::path& file, const std::string& name);

// The names of a written workbook's sheets, in workbook order.
std::vector<std::string> sheet_names(const std::filesystem::path& file);

// What the styles part says about one cell format (an <xf> of cellXfs).
struct CellFormat {
    std::string number_format;  // format code, "" for General
    std::string fill_rgb;       // "FFFFFF00", "" for none
    bool bold = false;
};

// The cell formats of a styles part, by index.
std::vector<CellFormat> cell_formats(const std::string& styles);

// The cell format of each written cell, by reference ("B2").
std::map<std::string, CellFormat> formats_by_cell(const std::filesystem::path& file, int sheet = 1);

}  // namespace rwd::test
