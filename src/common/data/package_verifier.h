#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace rwd {

// What a worksheet part must hold: how many rows and cells were written to it.
struct WrittenSheet {
    std::uint64_t rows = 0;
    std::uint64_t cells = 0;
};

// Reads back a workbook just written at `path`, since its writer does not report
// every failed write of its own files. Every entry of the zip must inflate to its
// recorded size and CRC-32; each part named in `sheets` must exist, end with its
// closing tag and hold exactly that many <row> and <c> elements. Throws
// WorkbookError with the reason otherwise. Reads in chunks, never a whole part.
void verify_xlsx_package(const std::string& path,
                         const std::map<std::string, WrittenSheet>& sheets = {});

}  // namespace rwd
