/*
 * Collects the distinct cell looks of a workbook and writes them out as its styles part. A look is
 * registered first and gets a number, which cells then use as their style; the XML lists the looks
 * in that same order, so all looks must be registered before it is made. Fonts, fills and number
 * formats are written as separate tables, and each look refers to them by position or id.
 */
#include "common/data/xlsx/style_sheet.h"

#include <fmt/format.h>

#include <algorithm>

namespace rwd::xlsx {
namespace {

// The first number format ids free for a workbook's own formats.
constexpr int kDateFormatId = 164;
constexpr int kDateTimeFormatId = 165;

int number_format_id(DateFormat format) {
    switch (format) {
        case DateFormat::Date:
            return kDateFormatId;
        case DateFormat::DateTime:
            return kDateTimeFormatId;
        case DateFormat::None:
            break;
    }
    // 0 is the built-in General format, which needs no definition of its own.
    return 0;
}

}  // namespace

// The size before insertion is the position the look will take in looks_, so number and position
// agree. For a look already known, emplace changes nothing and gives back the earlier number.
// Entry 0 also applies to cells written without a style, so the first look registered decides how
// those appear.
std::uint32_t StyleSheet::index_of(const CellLook& look) {
    const auto [at, added] = index_.emplace(look, static_cast<std::uint32_t>(looks_.size()));
    if (added)
        looks_.push_back(look);
    return at->second;
}

std::string StyleSheet::xml() const {
    std::vector<std::uint32_t> fills;  // the solid fills, in order of first use
    bool any_date = false;
    bool any_date_time = false;
    for (const CellLook& look : looks_) {
        if (look.fill_rgb && std::find(fills.begin(), fills.end(), *look.fill_rgb) == fills.end())
            fills.push_back(*look.fill_rgb);
        any_date = any_date || look.date_format == DateFormat::Date;
        any_date_time = any_date_time || look.date_format == DateFormat::DateTime;
    }

    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    if (any_date || any_date_time) {
        // The count has to match the entries that follow, so it is the sum of the two flags: 1 or
        // 2.
        xml += fmt::format("<numFmts count=\"{}\">", int{any_date} + int{any_date_time});
        if (any_date)
            xml +=
                fmt::format("<numFmt numFmtId=\"{}\" formatCode=\"yyyy-mm-dd\"/>", kDateFormatId);
        if (any_date_time) {
            xml += fmt::format("<numFmt numFmtId=\"{}\" formatCode=\"yyyy-mm-dd hh:mm:ss\"/>",
                               kDateTimeFormatId);
        }
        xml += "</numFmts>";
    }
    // The order matters: font 0 is regular and font 1 bold, as the looks below refer to them.
    xml +=
        "<fonts count=\"2\">"
        "<font><sz val=\"11\"/><color rgb=\"FF000000\"/><name val=\"Calibri\"/><family val=\"2\"/>"
        "</font>"
        "<font><b/><sz val=\"11\"/><color rgb=\"FF000000\"/><name val=\"Calibri\"/>"
        "<family val=\"2\"/></font>"
        "</fonts>";
    // Spreadsheet programs reserve fills 0 and 1 for "none" and "gray125", so the workbook's own
    // colours start at 2.
    xml += fmt::format(
        "<fills count=\"{}\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill>",
        fills.size() + 2);
    for (const std::uint32_t rgb : fills) {
        // The leading FF is full opacity. Padding to six digits keeps leading zeros: 0x00FF00
        // becomes "FF00FF00".
        xml += fmt::format(
            "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF{:06X}\"/>"
            "<bgColor indexed=\"64\"/></patternFill></fill>",
            rgb & 0xFFFFFF);
    }
    xml +=
        "</fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "</cellStyleXfs>";
    xml += fmt::format("<cellXfs count=\"{}\">", looks_.size());
    for (const CellLook& look : looks_) {
        const int number_format = number_format_id(look.date_format);
        // The search cannot miss, since the first loop gathered the colour of every look. The
        // second distinct colour, at position 1, is fill 3; a look without colour uses fill 0.
        const std::size_t fill =
            look.fill_rgb
                ? 2 + static_cast<std::size_t>(
                          std::find(fills.begin(), fills.end(), *look.fill_rgb) - fills.begin())
                : 0;
        // The apply attributes are written only where the look departs from the base style that
        // xfId 0 points to.
        xml += fmt::format(
            "<xf numFmtId=\"{}\" fontId=\"{}\" fillId=\"{}\" borderId=\"0\" xfId=\"0\"{}{}{}/>",
            number_format, look.bold ? 1 : 0, fill,
            number_format != 0 ? " applyNumberFormat=\"1\"" : "",
            look.bold ? " applyFont=\"1\"" : "", look.fill_rgb ? " applyFill=\"1\"" : "");
    }
    xml +=
        "</cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
        "builtinId=\"0\"/></cellStyles>"
        "<dxfs count=\"0\"/>"
        "<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
        "defaultPivotStyle=\"PivotStyleLight16\"/>"
        "</styleSheet>";
    return xml;
}

}  // namespace rwd::xlsx
