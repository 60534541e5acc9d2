/*
 * Drives minizip through one entry at a time: begin_entry, write_deflated as often as needed,
 * end_entry, then finish after the last entry.
 */
#include "common/data/xlsx/zip_writer.h"

#include <minizip/zip.h>

#include <limits>

#include "common/data/error.h"

namespace rwd::xlsx {
namespace {

[[noreturn]] void write_failed() {
    throw Error("errore durante la scrittura del file; il disco potrebbe essere pieno");
}

void check(int status) {
    if (status != ZIP_OK)
        write_failed();
}

}  // namespace

ZipWriter::ZipWriter(const std::string& path)
    : zip_(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {
    if (zip_ == nullptr)
        throw Error("impossibile aprire il file temporaneo in scrittura");
}

ZipWriter::~ZipWriter() {
    if (zip_ != nullptr)
        zipClose(zip_, nullptr);
}

void ZipWriter::begin_entry(const std::string& name, bool large) {
    // Entries dated 1 January 1980, the first day a zip can record, as
    // spreadsheet programs date theirs.
    zip_fileinfo info{};
    info.tmz_date.tm_mday = 1;
    info.tmz_date.tm_year = 1980;
    // In raw mode minizip stores the bytes as given, so end_entry has to supply the uncompressed
    // size and CRC-32.
    check(zipOpenNewFileInZip2_64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION, /*raw=*/1, large ? 1 : 0));
}

void ZipWriter::write_deflated(std::string_view bytes) {
    constexpr std::size_t kMaxWrite = std::numeric_limits<unsigned>::max() / 2;
    // minizip takes the length as an unsigned, so a longer view goes out in pieces.
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), kMaxWrite);
        check(zipWriteInFileInZip(zip_, bytes.data(), static_cast<unsigned>(n)));
        bytes.remove_prefix(n);
    }
}

void ZipWriter::end_entry(std::uint64_t size, std::uint32_t crc) {
    check(zipCloseFileInZipRaw64(zip_, size, crc));
}

void ZipWriter::finish() {
    // Cleared first because check may throw after zipClose has freed the handle, and the
    // destructor would then close it again.
    void* zip = zip_;
    zip_ = nullptr;
    check(zipClose(zip, nullptr));
}

}  // namespace rwd::xlsx
