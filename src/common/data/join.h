#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/data/table.h"

namespace rwd {

enum class JoinKind {
    Inner,  // pairs of matching rows only
    Left,   // also every left row without a match
    Outer,  // also every right row without a match
};

struct JoinOptions {
    JoinKind kind = JoinKind::Inner;
    // Added to both names when a left and a right column share a name.
    std::string left_suffix = "_x";
    std::string right_suffix = "_y";
};

// Pairs the rows whose key cells are equal in every key (cells_equal: 2 matches
// 2.0, a text matches only the same text). A missing key never matches.
// Rows: left rows in order, each followed by its matches in right order (a
// left row without one once, with missing right cells, unless Inner); then,
// for Outer, right rows without a match in order, with missing left cells.
// Columns: the left columns, then the right ones; a right key column with the
// same name as its left key is merged into it (an unmatched right row fills it).
// Other shared names get the suffixes; equal suffixes then fail.
Table join(const Table& left, const Table& right, const std::vector<std::size_t>& left_keys,
           const std::vector<std::size_t>& right_keys, const JoinOptions& options = {});

// Keys of the same names on both sides.
Table join(const Table& left, const Table& right, const std::vector<std::string>& on,
           const JoinOptions& options = {});

}  // namespace rwd
