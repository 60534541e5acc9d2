#include "common/data/package_verifier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/data/error.h"
#include "common/data/workbook_writer.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::TempDir;
using ::testing::HasSubstr;

constexpr const char* kSheet = "xl/worksheets/sheet1.xml";

void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::uint32_t crc_of(const fs::path& file, const std::string& name) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &error);
    zip_stat_t stat;
    zip_stat_init(&stat);
    const bool found = archive != nullptr && zip_stat(archive, name.c_str(), 0, &stat) == 0;
    if (archive != nullptr)
        zip_discard(archive);
    if (!found || !(stat.valid & ZIP_STAT_CRC))
        throw std::runtime_error("no CRC for " + name);
    return stat.crc;
}

// The recorded CRC-32 of the part changed wherever it is stored (local header
// and central directory), the data left alone.
void damage_crc(const fs::path& file, const std::string& name) {
    const std::uint32_t crc = crc_of(file, name);
    std::string recorded(4, '\0');
    for (int i = 0; i < 4; ++i)
        recorded[i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    std::string bytes = file_bytes(file);
    int replaced = 0;
    for (auto at = bytes.find(recorded); at != std::string::npos;
         at = bytes.find(recorded, at + 4)) {
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        ++replaced;
    }
    if (replaced != 2)
        throw std::runtime_error("the CRC is stored " + std::to_string(replaced) + " times");
    write_bytes(file, bytes);
}

// A worksheet whose start tags straddle each 256 KiB read of the verifier by
// one to four bytes.
std::string sheet_with_tags_across_reads() {
    std::string xml = "<worksheet><sheetData>";
    for (std::size_t read = 1; read <= 4; ++read) {
        const std::size_t boundary = read * 256 * 1024;
        xml.append(boundary - read - xml.size(), ' ');
        xml += read % 2 == 1 ? "<row r=\"1\">" : "<c r=\"A1\"/>";
    }
    return xml + "</row></sheetData></worksheet>\n";
}

TEST(PackageVerifier, RefusesWhatWasNotWrittenWhole) {
    TempDir dir;
    const fs::path written = dir.file("written.xlsx");
    // Header plus two rows, the second with one empty cell: 3 rows, 5 cells.
    write_workbook(written.string(),
                   table_of({Cell("a"), Cell("b")}, {{Cell(1), Cell("x")}, {Cell(2), Cell()}}));
    const std::string whole = file_bytes(written);
    const fs::path file = dir.file("case.xlsx");

    const struct {
        std::string name;
        std::function<void()> make;
        std::map<std::string, WrittenSheet> sheets;
        std::string reason;  // "" when the file is whole
    } cases[] = {
        {"whole", [&] { write_bytes(file, whole); }, {{kSheet, {3, 5}}}, ""},
        {"no sheet named", [&] { write_bytes(file, whole); }, {}, ""},
        {"cut short",
         [&] { write_bytes(file, whole.substr(0, whole.size() / 2)); },
         {{kSheet, {3, 5}}},
         "non è un archivio zip completo"},
        {"cut by one byte",
         [&] { write_bytes(file, whole.substr(0, whole.size() - 1)); },
         {{kSheet, {3, 5}}},
         "non è un archivio zip completo"},
        {"empty file", [&] { write_bytes(file, ""); }, {{kSheet, {3, 5}}}, "archivio zip"},
        {"sheet CRC",
         [&] {
             write_bytes(file, whole);
             damage_crc(file, kSheet);
         },
         {{kSheet, {3, 5}}},
         "CRC"},
        {"styles CRC",
         [&] {
             write_bytes(file, whole);
             damage_crc(file, "xl/styles.xml");
         },
         {},
         "CRC"},
        {"a row missing",
         [&] { write_bytes(file, whole); },
         {{kSheet, {4, 5}}},
         "ha 3 righe invece di 4"},
        {"a cell missing",
         [&] { write_bytes(file, whole); },
         {{kSheet, {3, 6}}},
         "ha 5 celle invece di 6"},
        {"part missing",
         [&] { write_bytes(file, whole); },
         {{kSheet, {3, 5}}, {"xl/worksheets/sheet2.xml", {1, 1}}},
         "manca la parte \"xl/worksheets/sheet2.xml\""},
        {"sheet cut before its end",
         [&] {
             test::write_zip(file, {{kSheet, "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"/>"}});
         },
         {{kSheet, {1, 1}}},
         "troncata"},
        {"tags across reads",
         [&] {
             test::write_zip(file, {{kSheet, sheet_with_tags_across_reads()}});
         },
         {{kSheet, {2, 2}}},
         ""},
    };
    for (const auto& c : cases) {
        c.make();
        if (c.reason.empty()) {
            EXPECT_NO_THROW(verify_xlsx_package(file.string(), c.sheets)) << c.name;
            continue;
        }
        try {
            verify_xlsx_package(file.string(), c.sheets);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const WorkbookError& e) {
            EXPECT_THAT(e.what(), HasSubstr("il file scritto risulta danneggiato")) << c.name;
            EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.name;
        }
    }
}

}  // namespace
}  // namespace rwd
