#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rwd::xlsx {

// Writes a zip archive whose entries arrive already deflated, with their
// CRC-32 and size, so that they can be compressed elsewhere and in parallel.
// Failures throw Error with an Italian reason.
class ZipWriter {
  public:
    // Creates (or empties) the file at `path`.
    explicit ZipWriter(const std::string& path);
    // An archive not finished is closed as it stands.
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // `large`: the entry may pass 4 GiB, and needs the zip64 extension.
    void begin_entry(const std::string& name, bool large);
    void write_deflated(std::string_view bytes);
    void end_entry(std::uint64_t size, std::uint32_t crc);

    // Writes the central directory and closes the file.
    void finish();

  private:
    void* zip_;  // minizip's zipFile
};

}  // namespace rwd::xlsx
