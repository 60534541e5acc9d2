#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rwd {

// One part of a zip package: its text's size and CRC-32, and the size and
// CRC-32 of its deflated bytes as they lie in the archive.
struct WrittenPart {
    std::string name;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::uint64_t packed_size = 0;
    std::uint32_t packed_crc = 0;

    friend bool operator==(const WrittenPart&, const WrittenPart&) = default;
};

// The parts of the archive at `path` as it stores them, in archive order,
// once its local headers are checked against its directory. Throws
// WorkbookError when it is no whole archive.
std::vector<WrittenPart> stored_parts(const std::string& path);

// Reads back a workbook just written at `path`, so that what is on disk is
// known to be what was written before it replaces anything: the archive must
// be whole and consistent and hold exactly `parts`, each recorded with its
// size and CRC-32 and with its deflated bytes as written. Throws WorkbookError
// with the reason otherwise. Reads in chunks, never a whole part.
void verify_xlsx_package(const std::string& path, const std::vector<WrittenPart>& parts);

}  // namespace rwd
