#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rwd::test {

// One entry of a zip archive laid out byte by byte, so that a test can make
// the archives no zip library writes: sizes that lie, huge inflated parts.
struct RawEntry {
    std::string name;
    std::string data;          // the bytes as stored: as is, or raw deflate
    std::uint16_t method = 0;  // 0 stored, 8 deflated
    std::uint32_t crc = 0;
    std::uint32_t size = 0;  // inflated size
    // What the central directory says instead of the truth, when set.
    std::optional<std::uint32_t> declared_compressed_size;
    std::optional<std::uint32_t> declared_size;
};

RawEntry stored_entry(std::string name, std::string_view content);
RawEntry deflated_entry(std::string name, std::string_view content);

// `head`, `blank_mebibytes` MiB of blanks, then `tail`, deflated with little
// memory and time: one deflated mebibyte is repeated.
RawEntry blank_entry(std::string name, std::string_view head, std::size_t blank_mebibytes,
                     std::string_view tail);

// The bytes of a zip archive holding the entries.
std::string raw_zip(const std::vector<RawEntry>& entries);

}  // namespace rwd::test
