#include "common/data/package_verifier.h"

#include <fmt/format.h>
#include <zip.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "common/data/error.h"

namespace rwd {
namespace {

constexpr std::size_t kChunkBytes = 256 * 1024;
constexpr std::string_view kRowTag = "<row ";
constexpr std::string_view kCellTag = "<c ";
constexpr std::string_view kClosingTag = "</worksheet>";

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

// Counts the row and cell start tags of a worksheet as its bytes stream past
// and keeps its last bytes, to see that it was written to the end.
class SheetTally {
  public:
    // Scans `bytes` and returns how many of its last bytes may start a tag
    // that the next chunk completes; the caller hands them in again in front.
    std::size_t scan(std::string_view bytes) {
        std::size_t at = 0;
        while ((at = bytes.find('<', at)) != std::string_view::npos) {
            const std::string_view rest = bytes.substr(at);
            if (rest.size() < kRowTag.size())
                return rest.size();
            if (rest.starts_with(kRowTag))
                ++found_.rows;
            else if (rest.starts_with(kCellTag))
                ++found_.cells;
            ++at;
        }
        return 0;
    }

    void keep_tail(std::string_view bytes) {
        constexpr std::size_t kTail = 64;
        if (bytes.size() >= kTail) {
            tail_.assign(bytes.substr(bytes.size() - kTail));
        } else {
            tail_.append(bytes);
            if (tail_.size() > kTail)
                tail_.erase(0, tail_.size() - kTail);
        }
    }

    void check(const std::string& name, const WrittenSheet& expected) const {
        std::string_view end = tail_;
        while (!end.empty() && std::strchr(" \t\r\n", end.back()) != nullptr)
            end.remove_suffix(1);
        if (!end.ends_with(kClosingTag))
            damaged(fmt::format("la parte \"{}\" è troncata", name));
        if (found_.rows != expected.rows) {
            damaged(fmt::format("la parte \"{}\" ha {} righe invece di {}", name, found_.rows,
                                expected.rows));
        }
        if (found_.cells != expected.cells) {
            damaged(fmt::format("la parte \"{}\" ha {} celle invece di {}", name, found_.cells,
                                expected.cells));
        }
    }

  private:
    WrittenSheet found_;
    std::string tail_;
};

std::string read_failure(zip_file_t* entry) {
    switch (zip_error_code_zip(zip_file_get_error(entry))) {
        case ZIP_ER_CRC:
            return "non corrisponde al suo CRC-32";
        case ZIP_ER_INCONS:
            return "non ha la dimensione registrata";
        default:
            return "non si decomprime per intero";
    }
}

// Inflates one entry to its end, which is where libzip compares the CRC-32 and
// the size with what the archive records.
void read_entry(zip_t* archive, zip_uint64_t index, const std::string& name,
                std::vector<char>& buffer, SheetTally* tally) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        damaged(fmt::format("la parte \"{}\" non ha una dimensione", name));
    const std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        damaged(fmt::format("la parte \"{}\" non si apre", name));
    std::uint64_t total = 0;
    std::size_t carried = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(entry.get(), buffer.data() + carried, kChunkBytes);
        if (got < 0)
            damaged(fmt::format("la parte \"{}\" {}", name, read_failure(entry.get())));
        if (got == 0)
            break;
        total += static_cast<std::uint64_t>(got);
        if (tally != nullptr) {
            const std::size_t size = carried + static_cast<std::size_t>(got);
            tally->keep_tail(
                std::string_view(buffer.data() + carried, static_cast<std::size_t>(got)));
            carried = tally->scan(std::string_view(buffer.data(), size));
            std::memmove(buffer.data(), buffer.data() + size - carried, carried);
        }
    }
    if (total != stat.size) {
        damaged(fmt::format("la parte \"{}\" ha {} byte invece di {}", name, total, stat.size));
    }
}

}  // namespace

void verify_xlsx_package(const std::string& path,
                         const std::map<std::string, WrittenSheet>& sheets) {
    int code = 0;
    const std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive)
        damaged("non è un archivio zip completo");
    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    std::vector<char> buffer(kChunkBytes + kRowTag.size());
    std::size_t sheets_seen = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* stored_name = zip_get_name(archive.get(), index, 0);
        if (stored_name == nullptr)
            damaged("una parte non ha nome");
        const std::string name = stored_name;
        const auto expected = sheets.find(name);
        if (expected == sheets.end()) {
            read_entry(archive.get(), index, name, buffer, nullptr);
            continue;
        }
        SheetTally tally;
        read_entry(archive.get(), index, name, buffer, &tally);
        tally.check(name, expected->second);
        ++sheets_seen;
    }
    if (sheets_seen != sheets.size()) {
        for (const auto& [name, written] : sheets) {
            if (zip_name_locate(archive.get(), name.c_str(), 0) < 0)
                damaged(fmt::format("manca la parte \"{}\"", name));
        }
        damaged("una parte è ripetuta");
    }
}

}  // namespace rwd
