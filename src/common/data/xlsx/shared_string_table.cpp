#include "common/data/xlsx/shared_string_table.h"

#include <fmt/format.h>

#include "common/data/xlsx/cell_xml.h"

namespace rwd::xlsx {
namespace {

constexpr std::size_t kPieceBytes = 1 << 20;
// An escaped character takes at most 7 bytes ("_x001F_"), and each string
// its <si><t xml:space="preserve"></t></si>.
constexpr std::uint64_t kMaxEscapedPerByte = 7;
constexpr std::uint64_t kPerString = 48;

}  // namespace

std::vector<std::uint32_t>& SharedStringTable::indexes_of(const StringPool& pool) {
    std::vector<std::uint32_t>& indexes = indexes_[&pool];
    if (indexes.size() < pool.size())
        indexes.resize(pool.size(), kUnseen);
    return indexes;
}

std::uint32_t SharedStringTable::add(const StringPool& pool, StringPool::Id id) {
    const auto index = static_cast<std::uint32_t>(strings_.size());
    indexes_of(pool)[id] = index;
    strings_.push_back(pool.get(id));
    bytes_ += strings_.back().size();
    return index;
}

void SharedStringTable::finish() {
    piece_starts_.clear();
    std::size_t bytes = kPieceBytes;
    for (std::size_t i = 0; i < strings_.size(); ++i) {
        if (bytes >= kPieceBytes) {
            piece_starts_.push_back(i);
            bytes = 0;
        }
        bytes += strings_[i].size() + kPerString;
    }
    if (piece_starts_.empty())
        piece_starts_.push_back(0);  // one piece, the empty table
    piece_starts_.push_back(strings_.size());
}

void SharedStringTable::piece(std::size_t index, std::string& out) const {
    out.clear();
    const std::size_t pieces = piece_count();
    if (index == 0) {
        out += fmt::format(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "count=\"{}\" uniqueCount=\"{}\">",
            references_, strings_.size());
    }
    for (std::size_t i = piece_starts_[index]; i < piece_starts_[index + 1]; ++i) {
        const std::string_view text = strings_[i];
        out += needs_space_preserved(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        append_escaped_text(out, text);
        out += "</t></si>";
    }
    if (index + 1 == pieces)
        out += "</sst>";
}

bool SharedStringTable::large() const {
    return bytes_ * kMaxEscapedPerByte + strings_.size() * kPerString + 1024 >= 0xFFFFFFFFull;
}

}  // namespace rwd::xlsx
