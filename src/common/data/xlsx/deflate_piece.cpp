/*
 * Compresses a byte stream piece by piece into raw deflate data. Each call starts from a fresh
 * state, so a piece never refers back to an earlier one, and the outputs joined in order form one
 * stream if only the final piece is marked last. crc32_of carries the checksum from call to call.
 */
#include "common/data/xlsx/deflate_piece.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <stdexcept>

namespace rwd::xlsx {
namespace {

// ISA-L's level 3 deflates a worksheet several times faster than zlib's
// default level, for a file about a seventh larger; levels 1 and 2 are faster
// still, but their files are a quarter larger.
constexpr int kLevel = 3;
// Must match kLevel: ISA-L needs a work buffer sized for the level in use.
constexpr std::size_t kLevelBufferBytes = ISAL_DEF_LVL3_DEFAULT;

}  // namespace

PieceDeflater::PieceDeflater()
    : stream_(std::make_unique<isal_zstream>()),
      level_buffer_(std::make_unique<std::uint8_t[]>(kLevelBufferBytes)) {}

PieceDeflater::~PieceDeflater() = default;

void PieceDeflater::compress(std::string_view input, bool last, std::string& output) {
    isal_zstream& stream = *stream_;
    // Resets every setting, so it has to precede the assignments below.
    isal_deflate_init(&stream);
    stream.level = kLevel;
    stream.level_buf = level_buffer_.get();
    stream.level_buf_size = kLevelBufferBytes;
    stream.flush = last ? NO_FLUSH : SYNC_FLUSH;
    stream.end_of_stream = last ? 1 : 0;
    stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<std::uint32_t>(input.size());
    // avail_in has 32 bits; a piece of 4 GiB or more would be silently cut short without this
    // test.
    if (stream.avail_in != input.size())
        throw std::length_error("deflate piece too large");

    output.resize(input.size() / 4 + 1024);
    std::size_t used = 0;
    const int done_state = last ? ZSTATE_END : ZSTATE_NEW_HDR;
    for (;;) {
        if (output.size() - used < 512)
            output.resize(output.size() * 2);
        // Set anew each round, because the resize may have moved the buffer.
        stream.next_out = reinterpret_cast<std::uint8_t*>(output.data() + used);
        stream.avail_out = static_cast<std::uint32_t>(output.size() - used);
        const int status = isal_deflate(&stream);
        if (status != COMP_OK)
            throw std::logic_error("isal_deflate refused its settings");
        used = output.size() - stream.avail_out;
        // Consumed input is not enough: compressed bytes may still be pending inside the stream
        // until it reaches the final state.
        if (stream.avail_in == 0 && stream.internal_state.state == done_state)
            break;
    }
    output.resize(used);
}

std::uint32_t crc32_of(std::uint32_t crc, std::string_view bytes) {
    return crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace rwd::xlsx
