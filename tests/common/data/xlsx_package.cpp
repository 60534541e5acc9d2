#include "xlsx_package.h"

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/data/workbook_reader.h"

namespace rwd::test {

void write_zip(const std::filesystem::path& path, const Parts& parts) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        throw std::runtime_error("cannot create " + path.string());
    for (const auto& [name, content] : parts) {
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (source == nullptr ||
            zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + name);
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path.string());
    }
}

Parts read_zip(const std::filesystem::path& path) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        throw std::runtime_error("cannot open " + path.string());
    Parts parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        std::string content(stat.size, '\0');
        zip_file_t* part = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(part, content.data(), stat.size);
        zip_fclose(part);
        parts[stat.name] = content;
    }
    zip_close(archive);
    return parts;
}

Parts workbook_parts(const WorkbookSpec& spec) {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string package = "http://schemas.openxmlformats.org/package/2006/relationships";
    Parts parts;
    parts["[Content_Types].xml"] =
        R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";
    parts["_rels/.rels"] = "<Relationships xmlns=\"" + package +
                           "\"><Relationship Id=\"rId1\" Type=\"" + rels +
                           "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    parts["xl/workbook.xml"] = "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rels + "\">" +
                               (spec.date1904 ? "<workbookPr date1904=\"1\"/>" : "") +
                               "<sheets><sheet name=\"Foglio1\" sheetId=\"1\" r:id=\"rId1\"/>"
                               "</sheets></workbook>";
    std::string workbook_rels = "<Relationships xmlns=\"" + package +
                                "\"><Relationship Id=\"rId1\" Type=\"" + rels +
                                "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (!spec.shared_strings.empty()) {
        workbook_rels += "<Relationship Id=\"rId2\" Type=\"" + rels +
                         "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        std::string sst = "<sst xmlns=\"" + main + "\">";
        for (const auto& s : spec.shared_strings)
            sst += "<si><t>" + s + "</t></si>";
        parts["xl/sharedStrings.xml"] = sst + "</sst>";
    }
    if (!spec.styles.empty()) {
        workbook_rels +=
            "<Relationship Id=\"rId3\" Type=\"" + rels + "/styles\" Target=\"styles.xml\"/>";
        parts["xl/styles.xml"] = spec.styles;
    }
    parts["xl/_rels/workbook.xml.rels"] = workbook_rels + "</Relationships>";
    parts["xl/worksheets/sheet1.xml"] = "<worksheet xmlns=\"" + main + "\"><sheetData>" +
                                        spec.sheet_data + "</sheetData></worksheet>";
    return parts;
}

std::string styles_part(const std::vector<int>& xf_formats,
                        const std::map<int, std::string>& custom) {
    std::string xml =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    if (!custom.empty()) {
        xml += "<numFmts>";
        for (const auto& [id, code] : custom) {
            xml += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" + code + "\"/>";
        }
        xml += "</numFmts>";
    }
    // A decoy: cellStyleXfs entries are not the formats cells refer to.
    xml += "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>";
    for (const int id : xf_formats)
        xml += "<xf numFmtId=\"" + std::to_string(id) + "\"/>";
    return xml + "</cellXfs></styleSheet>";
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("rwd_reader_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

Table read_parts(const Parts& parts) {
    const TempDir dir;
    const auto path = dir.file("libro.xlsx");
    write_zip(path, parts);
    return read_workbook(path.string());
}

Table read_sheet(const std::filesystem::path& file, int n) {
    Parts parts = read_zip(file);
    std::swap(parts.at("xl/worksheets/sheet1.xml"),
              parts.at("xl/worksheets/sheet" + std::to_string(n) + ".xml"));
    return read_parts(parts);
}

namespace {

std::string cell_line(const CellView& v) {
    switch (v.kind) {
        case Kind::Missing:
            return "-";
        case Kind::Integer:
            return "i:" + std::to_string(v.integer);
        case Kind::Real:
            return "r:" + real_text(v.real);
        case Kind::Text:
            return "t:" + std::string(v.text);
        case Kind::DateTime:
            return "d:" + v.datetime().to_string();
        case Kind::Boolean:
            return v.integer ? "b:True" : "b:False";
    }
    return "?";
}

}  // namespace

std::vector<std::string> table_lines(const Table& table) {
    std::vector<std::string> lines;
    std::string header;
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        header += (c ? " | " : "") + cell_line(view_of(table.name(c)));
    }
    lines.push_back(header);
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        std::string line;
        for (std::size_t c = 0; c < table.column_count(); ++c) {
            line += (c ? " | " : "") + cell_line(table.view(r, c));
        }
        lines.push_back(line);
    }
    return lines;
}

std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> folder_entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace rwd::test
