#include "common/data/package_verifier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/data/error.h"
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

// The first deflated byte of a part changed, its headers left alone.
void damage_data(const fs::path& file, const std::string& name) {
    std::string bytes = file_bytes(file);
    const std::size_t at = bytes.find(name);  // in the part's local header, first
    const std::size_t header = at - 30;
    const std::size_t extra = static_cast<unsigned char>(bytes[header + 28]) +
                              256 * static_cast<unsigned char>(bytes[header + 29]);
    bytes[at + name.size() + extra] ^= 0x01;
    write_bytes(file, bytes);
}

TEST(PackageVerifier, RefusesWhatIsNotWhatWasWritten) {
    TempDir dir;
    const test::Parts parts = {{"[Content_Types].xml", "<Types/>"},
                               {"xl/styles.xml", "<styleSheet/>"},
                               {kSheet, "<worksheet><sheetData/></worksheet>"}};
    const fs::path whole_file = dir.file("whole.xlsx");
    test::write_zip(whole_file, parts);
    const std::string whole = file_bytes(whole_file);
    const std::vector<WrittenPart> expected = stored_parts(whole_file.string());
    ASSERT_EQ(expected.size(), parts.size());
    for (const WrittenPart& part : expected) {
        const std::string& text = parts.at(part.name);
        EXPECT_EQ(part.size, text.size()) << part.name;
        EXPECT_EQ(part.crc, crc32(0, reinterpret_cast<const Bytef*>(text.data()),
                                  static_cast<uInt>(text.size())))
            << part.name;
    }
    const fs::path file = dir.file("case.xlsx");

    // The parts as written, but for a change to the worksheet's record.
    const auto sheet_changed = [&](const std::function<void(WrittenPart&)>& change) {
        std::vector<WrittenPart> changed = expected;
        for (WrittenPart& part : changed) {
            if (part.name == kSheet)
                change(part);
        }
        return changed;
    };
    std::vector<WrittenPart> one_more = expected;
    one_more.push_back({"xl/worksheets/sheet2.xml", 0, 0});
    const std::vector<WrittenPart> one_less(expected.begin(), expected.end() - 1);

    const struct {
        std::string name;
        std::function<void()> make;
        std::vector<WrittenPart> parts;
        std::string reason;  // "" when the file is whole
    } cases[] = {
        {"whole", [&] { write_bytes(file, whole); }, expected, ""},
        {"cut short", [&] { write_bytes(file, whole.substr(0, whole.size() / 2)); }, expected,
         "non è un archivio zip completo"},
        {"cut by one byte", [&] { write_bytes(file, whole.substr(0, whole.size() - 1)); }, expected,
         "non è un archivio zip completo"},
        {"empty file", [&] { write_bytes(file, ""); }, expected, "non è un archivio zip completo"},
        {"sheet CRC",
         [&] {
             write_bytes(file, whole);
             damage_crc(file, kSheet);
         },
         expected, "non è registrata con la dimensione e il CRC-32"},
        {"styles CRC",
         [&] {
             write_bytes(file, whole);
             damage_crc(file, "xl/styles.xml");
         },
         // Stored, not deflated: libzip checks its CRC-32 as it reads it.
         expected, "la parte \"xl/styles.xml\""},
        {"other text", [&] { write_bytes(file, whole); },
         sheet_changed([](WrittenPart& p) { p.crc ^= 1; }),
         "la parte \"xl/worksheets/sheet1.xml\" non è registrata con la dimensione e il CRC-32"},
        {"longer text", [&] { write_bytes(file, whole); },
         sheet_changed([](WrittenPart& p) { p.size += 1; }), "non è registrata con la dimensione"},
        {"other deflated bytes", [&] { write_bytes(file, whole); },
         sheet_changed([](WrittenPart& p) { p.packed_crc ^= 1; }),
         "la parte \"xl/worksheets/sheet1.xml\" non è quella scritta"},
        {"a deflated byte changed",
         [&] {
             write_bytes(file, whole);
             damage_data(file, kSheet);
         },
         expected, "la parte \"xl/worksheets/sheet1.xml\" non è quella scritta"},
        {"part missing", [&] { write_bytes(file, whole); }, one_more,
         "manca la parte \"xl/worksheets/sheet2.xml\""},
        {"part not written", [&] { write_bytes(file, whole); }, one_less,
         "parti non scritte o ripetute"},
    };
    for (const auto& c : cases) {
        c.make();
        if (c.reason.empty()) {
            EXPECT_NO_THROW(verify_xlsx_package(file.string(), c.parts)) << c.name;
            continue;
        }
        try {
            verify_xlsx_package(file.string(), c.parts);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const WorkbookError& e) {
            EXPECT_THAT(e.what(), HasSubstr("il file scritto risulta danneggiato")) << c.name;
            EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.name;
        }
    }
}

}  // namespace
}  // namespace rwd
