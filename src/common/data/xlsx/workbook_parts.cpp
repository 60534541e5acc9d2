/*
 * Finds the parts of a workbook by following relationships from the package root to the workbook
 * and from there to its first worksheet, shared strings and styles. Two small XML handlers collect
 * the relationships and the sheet ids; locate_workbook_parts joins them by id, and resolve_target
 * turns each target into a part name to look up in the archive. A missing workbook or worksheet is
 * an error, while shared strings and styles may be absent.
 */
#include "common/data/xlsx/workbook_parts.h"

#include <map>
#include <vector>

#include "common/data/text_utils.h"
#include "common/data/xlsx/part_error.h"
#include "common/data/xlsx/xml_part_parser.h"

namespace rwd::xlsx {
namespace {

struct Relationship {
    std::string type;
    std::string target;
};

// Relationship types differ between transitional and Strict only in their base URI.
bool has_type(const Relationship& r, std::string_view kind) {
    // The slash before the kind makes it match a whole last segment: a type ending in "/styles"
    // matches "styles", one ending in "/mystyles" does not.
    return r.type.size() > kind.size() && r.type.ends_with(kind) &&
           r.type[r.type.size() - kind.size() - 1] == '/';
}

class RelationshipsHandler : public XmlHandler {
  public:
    std::map<std::string, Relationship, std::less<>> by_id;

    void start(std::string_view local, const XmlAttributes& a) override {
        if (local != "Relationship")
            return;
        // External targets lie outside the package, so there is no part to find for them.
        if (a.get("TargetMode").value_or("") == "External")
            return;
        const auto id = a.get("Id");
        const auto type = a.get("Type");
        const auto target = a.get("Target");
        if (id && type && target) {
            // emplace keeps the first of two relationships with the same Id.
            by_id.emplace(std::string(*id), Relationship{std::string(*type), std::string(*target)});
        }
    }
    void end(std::string_view) override {}
};

class WorkbookHandler : public XmlHandler {
  public:
    std::vector<std::string> sheet_ids;
    bool date1904 = false;

    void start(std::string_view local, const XmlAttributes& a) override {
        if (local == "sheet") {
            // The namespace of this id differs between transitional and Strict workbooks, but both
            // end in "relationships". A sheet without the id is left out, as it could not be
            // followed to a part.
            if (const auto id = a.get_namespaced("relationships", "id")) {
                sheet_ids.emplace_back(*id);
            }
        } else if (local == "workbookPr") {
            const auto v = a.get("date1904").value_or("");
            date1904 = v == "1" || v == "true";
        }
    }
    void end(std::string_view) override {}
};

// The relationships of `part` (empty when the part has none).
std::map<std::string, Relationship, std::less<>> relationships_of(const ZipArchive& archive,
                                                                  std::string_view part) {
    // "xl/workbook.xml" leads to "xl/_rels/workbook.xml.rels", and the empty part to
    // "_rels/.rels", the relationships of the package itself.
    const std::size_t slash = part.rfind('/');
    const std::string folder(slash == std::string_view::npos ? "" : part.substr(0, slash + 1));
    const std::string file(slash == std::string_view::npos ? part : part.substr(slash + 1));
    RelationshipsHandler handler;
    if (const auto name = archive.find(folder + "_rels/" + file + ".rels")) {
        parse_xml_part(archive, *name, kMaxSmallPartBytes, handler);
    }
    // by_id is a member of a local, so without the move it would be copied.
    return std::move(handler.by_id);
}

std::string percent_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "%20" becomes a space; a % without two hex digits after it is kept as written.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hex_digit(text[i + 1]);
            const int lo = hex_digit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

// From "xl/workbook.xml", the target "../xl/a.xml" first becomes "xl/../xl/a.xml"; the ".."
// removes the first "xl", leaving "xl/a.xml".
std::string resolve_target(std::string_view source, std::string_view target) {
    std::string path;
    if (target.starts_with('/')) {
        path = target.substr(1);
    } else {
        const std::size_t slash = source.rfind('/');
        path = std::string(slash == std::string_view::npos ? "" : source.substr(0, slash + 1));
        path += target;
    }
    std::vector<std::string> segments;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(begin, end - begin);
        if (segment == "..") {
            // A ".." at the package root has nothing to remove and is ignored.
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            // Decoded only after the split and the dot tests, so an escaped slash or dot does not
            // act as a separator or a step up.
            segments.push_back(percent_decode(segment));
        }
        begin = end + 1;
    }
    std::string resolved;
    for (const auto& s : segments) {
        if (!resolved.empty())
            resolved += '/';
        resolved += s;
    }
    return resolved;
}

WorkbookParts locate_workbook_parts(const ZipArchive& archive) {
    std::optional<std::string> workbook;
    for (const auto& [id, rel] : relationships_of(archive, "")) {
        if (has_type(rel, "officeDocument")) {
            // When the target is not in the archive, workbook stays empty and the usual name below
            // is tried.
            workbook = archive.find(resolve_target("", rel.target));
            break;
        }
    }
    if (!workbook)
        workbook = archive.find("xl/workbook.xml");
    if (!workbook)
        throw PartError("manca la cartella di lavoro (xl/workbook.xml)");

    WorkbookHandler book;
    parse_xml_part(archive, *workbook, kMaxSmallPartBytes, book);
    const auto rels = relationships_of(archive, *workbook);

    WorkbookParts parts;
    parts.date1904 = book.date1904;
    for (const auto& id : book.sheet_ids) {
        const auto it = rels.find(id);
        // Sheets of another kind, such as chart sheets, are passed over, as are ids with no
        // relationship.
        if (it == rels.end() || !has_type(it->second, "worksheet"))
            continue;
        if (auto name = archive.find(resolve_target(*workbook, it->second.target))) {
            parts.sheet = std::move(*name);
            break;
        }
        // The first worksheet listed must exist: going on to the next one would silently read a
        // different sheet.
        throw PartError("manca il foglio " + resolve_target(*workbook, it->second.target));
    }
    if (parts.sheet.empty())
        throw PartError("nessun foglio di lavoro");
    for (const auto& [id, rel] : rels) {
        if (has_type(rel, "sharedStrings")) {
            // Stays empty when the target is not in the archive.
            parts.shared_strings = archive.find(resolve_target(*workbook, rel.target));
        } else if (has_type(rel, "styles")) {
            parts.styles = archive.find(resolve_target(*workbook, rel.target));
        }
    }
    return parts;
}

}  // namespace rwd::xlsx
