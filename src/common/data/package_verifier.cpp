#include "common/data/package_verifier.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "common/data/error.h"
#include "common/data/xlsx/deflate_piece.h"
#include "common/data/xlsx/part_error.h"
#include "common/data/xlsx/zip_archive.h"

namespace rwd {
namespace {

[[noreturn]] void damaged(const std::string& detail) {
    throw WorkbookError(fmt::format(
        "il file scritto risulta danneggiato ({}); il disco potrebbe essere pieno", detail));
}

}  // namespace

void verify_xlsx_package(const std::string& path, const std::vector<WrittenPart>& parts) {
    try {
        const xlsx::ZipArchive archive = xlsx::ZipArchive::open_checked(path);
        const std::vector<std::string> names = archive.entry_names();
        for (const WrittenPart& part : parts) {
            if (std::find(names.begin(), names.end(), part.name) == names.end())
                damaged(fmt::format("manca la parte \"{}\"", part.name));
        }
        if (names.size() != parts.size())
            damaged("contiene parti non scritte o ripetute");
        for (const WrittenPart& part : parts) {
            std::uint64_t size = 0;
            std::uint32_t crc = 0;
            archive.read(part.name, std::numeric_limits<std::uint64_t>::max(),
                         [&](std::string_view bytes) {
                             size += bytes.size();
                             crc = xlsx::crc32_of(crc, bytes);
                         });
            if (size != part.size) {
                damaged(fmt::format("la parte \"{}\" ha {} byte invece di {}", part.name, size,
                                    part.size));
            }
            if (crc != part.crc)
                damaged(fmt::format("la parte \"{}\" non è quella scritta", part.name));
        }
    } catch (const xlsx::PartError& e) {
        damaged(e.what());
    }
}

}  // namespace rwd
