#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace rwd {

// One piece of a long output: its text and, where the maker packs it, its
// packed bytes.
struct Piece {
    std::string text;
    std::string packed;
};

// Makes piece `index` into `piece` (replacing what it holds). Called from
// several threads at once.
using PieceMaker = std::function<void(std::size_t index, Piece& piece)>;

// Makes `pieces` pieces on every core, a few ahead of the one being consumed,
// and hands them to `consume` strictly in order on the calling thread. The
// first failure of a maker or of `consume` stops the rest and is rethrown.
void make_pieces_in_order(std::size_t pieces, const PieceMaker& make,
                          const std::function<void(const Piece&)>& consume);

}  // namespace rwd
