#include "common/data/xlsx/part_writer.h"

#include "common/data/ordered_pieces.h"
#include "common/data/xlsx/deflate_piece.h"

namespace rwd::xlsx {

WrittenPart write_part(ZipWriter& zip, const std::string& name, std::size_t pieces,
                       const TextPieceMaker& make, bool large) {
    zip.begin_entry(name, large);
    WrittenPart part{name};
    // Each worker deflates with its own stream; each piece starts without history.
    const PieceMaker make_and_deflate = [&](std::size_t index, Piece& piece) {
        thread_local PieceDeflater deflater;
        make(index, piece.text);
        deflater.compress(piece.text, index + 1 == pieces, piece.packed);
    };
    make_pieces_in_order(pieces, make_and_deflate, [&](const Piece& piece) {
        part.crc = crc32_of(part.crc, piece.text);
        part.size += piece.text.size();
        part.packed_crc = crc32_of(part.packed_crc, piece.packed);
        part.packed_size += piece.packed.size();
        zip.write_deflated(piece.packed);
    });
    zip.end_entry(part.size, part.crc);
    return part;
}

WrittenPart write_part(ZipWriter& zip, const std::string& name, std::string_view text) {
    return write_part(
        zip, name, 1, [&](std::size_t, std::string& out) { out.assign(text); }, false);
}

}  // namespace rwd::xlsx
