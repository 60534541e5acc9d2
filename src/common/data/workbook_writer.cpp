/*
 * Saves sheets as an .xlsx package by way of a temporary file. Each SheetToWrite becomes a
 * SheetPlan, the plans become XML parts in a zip, and the record of the written parts is what the
 * finished file is verified against before it replaces the target. The sheets share one string
 * table and one style sheet, so they are all planned before the first part is written. Failures
 * derived from Error are rethrown as a WorkbookError naming the path.
 */
#include "common/data/workbook_writer.h"

#include <fmt/format.h>

#include <ctime>
#include <stdexcept>

#include "common/data/error.h"
#include "common/data/file_replacement.h"
#include "common/data/package_verifier.h"
#include "common/data/text_utils.h"
#include "common/data/xlsx/package_xml.h"
#include "common/data/xlsx/part_writer.h"
#include "common/data/xlsx/sheet_grid.h"
#include "common/data/xlsx/sheet_plan.h"
#include "common/data/xlsx/sheet_xml.h"
#include "common/data/xlsx/text_checks.h"

namespace rwd {
namespace {

// Everything that can be known wrong before any byte is written.
void validate(const std::vector<SheetToWrite>& sheets) {
    if (sheets.empty())
        throw WorkbookError("nessun foglio da scrivere");
    std::vector<std::string> seen;
    for (const SheetToWrite& sheet : sheets) {
        if (const auto problem = xlsx::sheet_name_problem(sheet.name))
            throw WorkbookError(*problem);
        // Names differing only in ASCII letter case count as repeated, because Excel does not tell
        // "Dati" from "DATI".
        const std::string lower = ascii_lower(sheet.name);
        for (const std::string& other : seen) {
            if (other == lower) {
                throw WorkbookError(
                    fmt::format("il nome del foglio \"{}\" è ripetuto", sheet.name));
            }
        }
        seen.push_back(lower);
        const Table& table = sheet.table;
        // The header takes one worksheet row, hence the + 1 here and the kMaxRows - 1 in the
        // message.
        if (table.row_count() + 1 > xlsx::kMaxRows) {
            throw WorkbookError(fmt::format(
                "il foglio \"{}\" ha {} righe, più delle {} che un foglio Excel può contenere: "
                "scegliere un nome .csv per salvarlo come CSV",
                sheet.name, table.row_count(), xlsx::kMaxRows - 1));
        }
        if (table.column_count() > xlsx::kMaxColumns) {
            throw WorkbookError(fmt::format(
                "il foglio \"{}\" ha {} colonne, più delle {} che un foglio Excel può contenere",
                sheet.name, table.column_count(), xlsx::kMaxColumns));
        }
        // A style outside the table is a mistake of the calling code, not of the user:
        // std::invalid_argument is no Error, so write_workbook lets it through unwrapped. Rows
        // count from 0 under the header, so row_count() is already outside.
        for (const auto& [position, style] : sheet.styles) {
            if (position.row >= table.row_count() || position.column >= table.column_count()) {
                throw std::invalid_argument("styled cell outside the table");
            }
        }
        for (const auto& [column, style] : sheet.header_styles) {
            if (column >= table.column_count()) {
                throw std::invalid_argument("styled heading outside the table");
            }
        }
    }
}

// Writes the workbook and returns its parts as written.
std::vector<WrittenPart> write_package(const std::string& file,
                                       const std::vector<SheetToWrite>& sheets) {
    xlsx::SharedStringTable strings;
    xlsx::StyleSheet styles;
    std::vector<xlsx::SheetPlan> plans;
    std::vector<std::string> names;
    for (const SheetToWrite& sheet : sheets) {
        plans.push_back(xlsx::plan_sheet(sheet, strings, styles));
        names.push_back(sheet.name);
    }
    // Comes after the last plan_sheet, which may still add strings, and before the table is asked
    // for its contents.
    strings.finish();
    // The content types, the workbook relationships and the part itself must agree on this, or the
    // package would announce a part that it does not contain.
    const bool shared_strings = !strings.empty();

    xlsx::ZipWriter zip(file);
    std::vector<WrittenPart> parts;
    const auto add = [&](const std::string& name, const std::string& text) {
        parts.push_back(xlsx::write_part(zip, name, text));
    };
    add("[Content_Types].xml", xlsx::content_types_xml(sheets.size(), shared_strings));
    add("_rels/.rels", xlsx::root_relationships_xml());
    add("docProps/app.xml", xlsx::app_properties_xml(names));
    add("docProps/core.xml", xlsx::core_properties_xml(std::time(nullptr)));
    add("xl/workbook.xml", xlsx::workbook_xml(names));
    add("xl/_rels/workbook.xml.rels",
        xlsx::workbook_relationships_xml(sheets.size(), shared_strings));
    add("xl/styles.xml", styles.xml());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const xlsx::SheetXml sheet(plans[i], i == 0);
        // Unlike the parts passed to add, a sheet is handed over as numbered pieces that the
        // callback builds on request, not as one finished string.
        parts.push_back(xlsx::write_part(
            zip, xlsx::worksheet_part(i), sheet.piece_count(),
            [&](std::size_t piece, std::string& out) { sheet.piece(piece, out); }, plans[i].large));
    }
    if (shared_strings) {
        parts.push_back(xlsx::write_part(
            zip, xlsx::kSharedStringsPart, strings.piece_count(),
            [&](std::size_t piece, std::string& out) { strings.piece(piece, out); },
            strings.large()));
    }
    zip.finish();
    return parts;
}

}  // namespace

void write_workbook(const std::string& path, const std::vector<SheetToWrite>& sheets) {
    try {
        // Thrown inside the try, so that this message too gets the common wording added below.
        if (path.empty())
            throw WorkbookError("non è stato indicato il nome del file");
        validate(sheets);
        FileReplacement replacement(path);
        const std::vector<WrittenPart> parts = write_package(replacement.temporary_path(), sheets);
        // The order matters: the package is complete and synced before it is read back, and commit
        // comes last, so an exception from any earlier step leaves the target as it was.
        replacement.make_durable();
        verify_xlsx_package(replacement.temporary_path(), parts);
        replacement.commit();
    } catch (const Error& e) {
        // Adds the final full stop, which is why the inner messages are written without one.
        throw WorkbookError(fmt::format("Impossibile salvare \"{}\": {}.", path, e.what()));
    }
}

void write_workbook(const std::string& path, const Table& table, const std::string& sheet_name) {
    // SheetToWrite only refers to the table, which is enough because the list lives no longer than
    // this call.
    write_workbook(path, {SheetToWrite{sheet_name, table}});
}

}  // namespace rwd
