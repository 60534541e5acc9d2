#include "raw_zip.h"

#include <zlib.h>

#include <stdexcept>

namespace rwd::test {
namespace {

void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::uint32_t crc_of(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// Raw deflate of the pieces, each ended with a full flush (so that a later
// piece never refers back to an earlier one) and the last with the end of stream.
class Deflater {
  public:
    Deflater() {
        if (deflateInit2(&z_, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflateInit2");
    }
    ~Deflater() { deflateEnd(&z_); }

    std::string piece(std::string_view bytes, int flush) {
        std::string out;
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        z_.avail_in = static_cast<uInt>(bytes.size());
        char buffer[65536];
        do {
            z_.next_out = reinterpret_cast<Bytef*>(buffer);
            z_.avail_out = sizeof buffer;
            deflate(&z_, flush);
            out.append(buffer, sizeof buffer - z_.avail_out);
        } while (z_.avail_out == 0);
        return out;
    }

  private:
    z_stream z_{};
};

}  // namespace

RawEntry stored_entry(std::string name, std::string_view content) {
    return {std::move(name),
            std::string(content),
            0,
            crc_of(content),
            static_cast<std::uint32_t>(content.size()),
            std::nullopt,
            std::nullopt};
}

RawEntry deflated_entry(std::string name, std::string_view content) {
    Deflater deflater;
    return {std::move(name), deflater.piece(content, Z_FINISH),          8,
            crc_of(content), static_cast<std::uint32_t>(content.size()), std::nullopt,
            std::nullopt};
}

RawEntry blank_entry(std::string name, std::string_view head, std::size_t blank_mebibytes,
                     std::string_view tail) {
    const std::string mebibyte(1 << 20, ' ');
    Deflater deflater;
    std::string data = deflater.piece(head, Z_FULL_FLUSH);
    const std::string blanks = deflater.piece(mebibyte, Z_FULL_FLUSH);
    uLong crc = crc32_z(0, reinterpret_cast<const Bytef*>(head.data()), head.size());
    const uLong blanks_crc = crc_of(mebibyte);
    for (std::size_t i = 0; i < blank_mebibytes; ++i) {
        data += blanks;
        crc = crc32_combine(crc, blanks_crc, static_cast<z_off_t>(mebibyte.size()));
    }
    data += deflater.piece(tail, Z_FINISH);
    crc = crc32_combine(crc, crc_of(tail), static_cast<z_off_t>(tail.size()));
    const std::size_t size = head.size() + blank_mebibytes * mebibyte.size() + tail.size();
    return {std::move(name),
            std::move(data),
            8,
            static_cast<std::uint32_t>(crc),
            static_cast<std::uint32_t>(size),
            std::nullopt,
            std::nullopt};
}

std::string raw_zip(const std::vector<RawEntry>& entries) {
    std::string out, directory;
    for (const RawEntry& e : entries) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        const auto compressed = static_cast<std::uint32_t>(e.data.size());
        put32(out, 0x04034b50);
        put16(out, 20);  // version needed
        put16(out, 0);   // flags
        put16(out, e.method);
        put32(out, 0);  // time, date
        put32(out, e.crc);
        put32(out, compressed);
        put32(out, e.size);
        put16(out, static_cast<std::uint32_t>(e.name.size()));
        put16(out, 0);
        out += e.name;
        out += e.data;

        put32(directory, 0x02014b50);
        put16(directory, 20);  // made by
        put16(directory, 20);  // needed
        put16(directory, 0);
        put16(directory, e.method);
        put32(directory, 0);
        put32(directory, e.crc);
        put32(directory, e.declared_compressed_size.value_or(compressed));
        put32(directory, e.declared_size.value_or(e.size));
        put16(directory, static_cast<std::uint32_t>(e.name.size()));
        put16(directory, 0);  // extra
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        directory += e.name;
    }
    const auto directory_offset = static_cast<std::uint32_t>(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, directory_offset);
    put16(out, 0);
    return out;
}

}  // namespace rwd::test
