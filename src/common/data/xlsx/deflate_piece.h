#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct isal_zstream;

namespace rwd::xlsx {

// Compresses the pieces of one zip entry with ISA-L's fast deflate. Each piece
// starts without history and ends on a byte boundary, so pieces compressed
// apart, on several threads, join into one deflate stream in their order.
// One compressor per thread.
class PieceDeflater {
  public:
    PieceDeflater();
    ~PieceDeflater();
    PieceDeflater(const PieceDeflater&) = delete;
    PieceDeflater& operator=(const PieceDeflater&) = delete;

    // Replaces `output` with the compressed `input`; `last` closes the stream.
    void compress(std::string_view input, bool last, std::string& output);

  private:
    std::unique_ptr<isal_zstream> stream_;
    std::unique_ptr<std::uint8_t[]> level_buffer_;
};

// The CRC-32 of a zip entry, continued over `bytes` (start from 0).
std::uint32_t crc32_of(std::uint32_t crc, std::string_view bytes);

}  // namespace rwd::xlsx
