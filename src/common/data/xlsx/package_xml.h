#pragma once

#include <ctime>
#include <string>
#include <vector>

// The small parts of a written workbook, around its worksheets and strings.
namespace rwd::xlsx {

std::string content_types_xml(std::size_t sheets, bool shared_strings);
std::string root_relationships_xml();
std::string workbook_xml(const std::vector<std::string>& sheet_names);
std::string workbook_relationships_xml(std::size_t sheets, bool shared_strings);
std::string app_properties_xml(const std::vector<std::string>& sheet_names);
// Created and modified at `now`.
std::string core_properties_xml(std::time_t now);

// The name of the part of sheet `index` (0-based).
std::string worksheet_part(std::size_t index);
inline constexpr const char* kSharedStringsPart = "xl/sharedStrings.xml";

}  // namespace rwd::xlsx
