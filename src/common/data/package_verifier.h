#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rwd {

// One part of a package as its writer gave it: the bytes before deflating.
struct WrittenPart {
    std::string name;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;  // CRC-32
};

// Reads back a workbook just written at `path`, so that what is on disk is
// known to be what was written before it replaces anything: the archive must
// be whole and consistent, hold exactly `parts`, and each must inflate to the
// size and CRC-32 it was written with. Throws WorkbookError with the reason
// otherwise. Reads in chunks, never a whole part.
void verify_xlsx_package(const std::string& path, const std::vector<WrittenPart>& parts);

}  // namespace rwd
