#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "common/data/package_verifier.h"
#include "common/data/xlsx/zip_writer.h"

namespace rwd::xlsx {

// Makes piece `index` of a part's text into `out` (replacing what it holds).
// Called from several threads at once.
using TextPieceMaker = std::function<void(std::size_t index, std::string& out)>;

// Adds a part made of `pieces` pieces to the archive: the pieces are made and
// deflated on every core, a few ahead of the one being written, and written
// in their order. `large`: the part may pass 4 GiB.
WrittenPart write_part(ZipWriter& zip, const std::string& name, std::size_t pieces,
                       const TextPieceMaker& make, bool large);

// A small part, whole.
WrittenPart write_part(ZipWriter& zip, const std::string& name, std::string_view text);

}  // namespace rwd::xlsx
