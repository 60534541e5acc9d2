#include "common/data/xlsx/package_xml.h"

#include <fmt/format.h>

#include <string_view>

#include "common/data/xlsx/cell_xml.h"

namespace rwd::xlsx {
namespace {

constexpr std::string_view kDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

}  // namespace

std::string worksheet_part(std::size_t index) {
    return fmt::format("xl/worksheets/sheet{}.xml", index + 1);
}

std::string content_types_xml(std::size_t sheets, bool shared_strings) {
    std::string xml(kDeclaration);
    xml +=
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/docProps/app.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
        "<Override PartName=\"/docProps/core.xml\" "
        "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    for (std::size_t i = 0; i < sheets; ++i) {
        xml += fmt::format(
            "<Override PartName=\"/{}\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>",
            worksheet_part(i));
    }
    if (shared_strings) {
        xml += fmt::format(
            "<Override PartName=\"/{}\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>",
            kSharedStringsPart);
    }
    return xml + "</Types>";
}

std::string root_relationships_xml() {
    std::string xml(kDeclaration);
    xml += fmt::format(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"{0}/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
        "core-properties\" Target=\"docProps/core.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"{0}/extended-properties\" Target=\"docProps/app.xml\"/>"
        "</Relationships>",
        kRelationships);
    return xml;
}

std::string workbook_xml(const std::vector<std::string>& sheet_names) {
    std::string xml(kDeclaration);
    xml += fmt::format(
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"{}\"><workbookPr/><bookViews><workbookView xWindow=\"240\" yWindow=\"15\" "
        "windowWidth=\"16095\" windowHeight=\"9660\"/></bookViews><sheets>",
        kRelationships);
    for (std::size_t i = 0; i < sheet_names.size(); ++i) {
        xml += fmt::format("<sheet name=\"{}\" sheetId=\"{}\" r:id=\"rId{}\"/>",
                           escaped_markup(sheet_names[i]), i + 1, i + 1);
    }
    return xml + "</sheets><calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
}

std::string workbook_relationships_xml(std::size_t sheets, bool shared_strings) {
    std::string xml(kDeclaration);
    xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t i = 0; i < sheets; ++i) {
        xml += fmt::format(
            "<Relationship Id=\"rId{}\" Type=\"{}/worksheet\" Target=\"worksheets/sheet{}.xml\"/>",
            i + 1, kRelationships, i + 1);
    }
    xml += fmt::format("<Relationship Id=\"rId{}\" Type=\"{}/styles\" Target=\"styles.xml\"/>",
                       sheets + 1, kRelationships);
    if (shared_strings) {
        xml += fmt::format(
            "<Relationship Id=\"rId{}\" Type=\"{}/sharedStrings\" Target=\"sharedStrings.xml\"/>",
            sheets + 2, kRelationships);
    }
    return xml + "</Relationships>";
}

std::string app_properties_xml(const std::vector<std::string>& sheet_names) {
    std::string xml(kDeclaration);
    xml += fmt::format(
        "<Properties "
        "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
        "<Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity>"
        "<ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector size=\"2\" baseType=\"variant\">"
        "<vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant>"
        "<vt:variant><vt:i4>{0}</vt:i4></vt:variant></vt:vector></HeadingPairs>"
        "<TitlesOfParts><vt:vector size=\"{0}\" baseType=\"lpstr\">",
        sheet_names.size());
    for (const std::string& name : sheet_names)
        xml += fmt::format("<vt:lpstr>{}</vt:lpstr>", escaped_markup(name));
    return xml +
           "</vt:vector></TitlesOfParts><LinksUpToDate>false</LinksUpToDate>"
           "<SharedDoc>false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged>"
           "<AppVersion>12.0000</AppVersion></Properties>";
}

std::string core_properties_xml(std::time_t now) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    const std::string when =
        fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                    utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    std::string xml(kDeclaration);
    xml += fmt::format(
        "<cp:coreProperties "
        "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
        "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<dc:creator></dc:creator><cp:lastModifiedBy></cp:lastModifiedBy>"
        "<dcterms:created xsi:type=\"dcterms:W3CDTF\">{0}</dcterms:created>"
        "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">{0}</dcterms:modified>"
        "</cp:coreProperties>",
        when);
    return xml;
}

}  // namespace rwd::xlsx
