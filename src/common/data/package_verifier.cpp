#include "common/data/package_verifier.h"

#include <fmt/format.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "common/data/error.h"
#include "common/data/xlsx/deflate_piece.h"

namespace rwd {
namespace {

constexpr std::size_t kChunkBytes = 256 * 1024;

[[noreturn]] void damaged(const std::string& detail) {
    throw WorkbookError(fmt::format(
        "il file scritto risulta danneggiato ({}); il disco potrebbe essere pieno", detail));
}

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

// The deflated bytes of entry `index`, read back to their end.
void read_packed(zip_t* archive, zip_uint64_t index, WrittenPart& part, std::vector<char>& buffer) {
    const std::unique_ptr<zip_file_t, EntryCloser> entry(
        zip_fopen_index(archive, index, ZIP_FL_COMPRESSED));
    if (!entry)
        damaged(fmt::format("la parte \"{}\" non si apre", part.name));
    for (;;) {
        const zip_int64_t got = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (got < 0)
            damaged(fmt::format("la parte \"{}\" non si legge per intero", part.name));
        if (got == 0)
            return;
        const std::string_view bytes(buffer.data(), static_cast<std::size_t>(got));
        part.packed_size += bytes.size();
        part.packed_crc = xlsx::crc32_of(part.packed_crc, bytes);
    }
}

}  // namespace

std::vector<WrittenPart> stored_parts(const std::string& path) {
    int code = 0;
    const std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive)
        damaged("non è un archivio zip completo");
    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    std::vector<char> buffer(kChunkBytes);
    std::vector<WrittenPart> parts;
    for (zip_int64_t i = 0; i < entries; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        constexpr zip_uint64_t kNeeded = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_CRC;
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0 ||
            (stat.valid & kNeeded) != kNeeded) {
            damaged("una parte non è registrata per intero");
        }
        WrittenPart part{stat.name, stat.size, stat.crc};
        read_packed(archive.get(), index, part, buffer);
        parts.push_back(std::move(part));
    }
    return parts;
}

void verify_xlsx_package(const std::string& path, const std::vector<WrittenPart>& parts) {
    const std::vector<WrittenPart> stored = stored_parts(path);
    for (const WrittenPart& part : parts) {
        const auto found = std::find_if(stored.begin(), stored.end(),
                                        [&](const WrittenPart& s) { return s.name == part.name; });
        if (found == stored.end())
            damaged(fmt::format("manca la parte \"{}\"", part.name));
        if (found->size != part.size || found->crc != part.crc) {
            damaged(
                fmt::format("la parte \"{}\" non è registrata con la dimensione e il CRC-32 "
                            "scritti",
                            part.name));
        }
        if (found->packed_size != part.packed_size || found->packed_crc != part.packed_crc)
            damaged(fmt::format("la parte \"{}\" non è quella scritta", part.name));
    }
    if (stored.size() != parts.size())
        damaged("contiene parti non scritte o ripetute");
}

}  // namespace rwd
