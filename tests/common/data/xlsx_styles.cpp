#include "xlsx_styles.h"

#include <regex>

#include "common/data/xlsx/zip_archive.h"

namespace rwd::test {
namespace {

std::vector<std::string> elements(const std::string& xml, const std::string& list,
                                  const std::string& item) {
    const auto begin = xml.find("<" + list);
    const auto end = xml.find("</" + list + ">", begin);
    std::vector<std::string> found;
    if (begin == std::string::npos || end == std::string::npos)
        return found;
    const std::string inside = xml.substr(begin, end - begin);
    const std::regex element("<" + item + "[ >/][\\s\\S]*?(</" + item + ">|/>)");
    for (std::sregex_iterator it(inside.begin(), inside.end(), element), last; it != last; ++it) {
        found.push_back(it->str());
    }
    return found;
}

std::string attribute(const std::string& element, const std::string& name) {
    std::smatch match;
    if (!std::regex_search(element, match, std::regex(" " + name + "=\"([^\"]*)\"")))
        return "";
    return match[1];
}

}  // namespace

std::string part_of(const std::filesystem::path& file, const std::string& name) {
    const auto archive = xlsx::ZipArchive::open_file(file.string());
    std::string text;
    archive.read(name, 1 << 26, [&](std::string_view chunk) { text.append(chunk); });
    return text;
}

std::vector<CellFormat> cell_formats(const std::string& styles) {
    std::map<std::string, std::string> codes = {{"0", ""}};
    for (const auto& f : elements(styles, "numFmts", "numFmt")) {
        codes[attribute(f, "numFmtId")] = attribute(f, "formatCode");
    }
    const auto fonts = elements(styles, "fonts", "font");
    const auto fills = elements(styles, "fills", "fill");
    std::vector<CellFormat> formats;
    for (const auto& xf : elements(styles, "cellXfs", "xf")) {
        CellFormat format;
        format.number_format = codes.at(attribute(xf, "numFmtId"));
        const std::string& fill = fills.at(std::stoul(attribute(xf, "fillId")));
        if (fill.find("solid") != std::string::npos) {
            std::smatch match;
            std::regex_search(fill, match, std::regex("fgColor rgb=\"([0-9A-F]+)\""));
            format.fill_rgb = match[1];
        }
        format.bold =
            fonts.at(std::stoul(attribute(xf, "fontId"))).find("<b/>") != std::string::npos;
        formats.push_back(format);
    }
    return formats;
}

std::map<std::string, CellFormat> formats_by_cell(const std::filesystem::path& file, int sheet) {
    const auto formats = cell_formats(part_of(file, "xl/styles.xml"));
    const std::string xml = part_of(file, "xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
    std::map<std::string, CellFormat> by_cell;
    const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"( s=\"([0-9]+)\")?");
    for (std::sregex_iterator it(xml.begin(), xml.end(), cell), last; it != last; ++it) {
        const std::string s = (*it)[3];
        by_cell[(*it)[1]] = formats.at(s.empty() ? 0 : std::stoul(s));
    }
    return by_cell;
}

std::vector<std::string> sheet_names(const std::filesystem::path& file) {
    const std::string workbook = part_of(file, "xl/workbook.xml");
    std::vector<std::string> names;
    for (std::size_t at = workbook.find("<sheet "); at != std::string::npos;
         at = workbook.find("<sheet ", at + 1)) {
        const std::size_t start = workbook.find("name=\"", at) + 6;
        names.push_back(workbook.substr(start, workbook.find('"', start) - start));
    }
    return names;
}

}  // namespace rwd::test
