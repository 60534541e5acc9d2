#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/string_pool.h"

namespace rwd::xlsx {

// The shared-strings table of a written workbook: each distinct text once,
// cells pointing to it by index. Texts come as pool ids, so a text is looked
// up by an array index and checked only the first time it is seen.
class SharedStringTable {
  public:
    static constexpr std::uint32_t kUnseen = 0xFFFFFFFF;

    // The indexes given so far to the ids of `pool` (kUnseen for the others).
    std::vector<std::uint32_t>& indexes_of(const StringPool& pool);

    // Gives the next index to `id` of `pool`, whose slot in indexes_of(pool)
    // is kUnseen; returns it.
    std::uint32_t add(const StringPool& pool, StringPool::Id id);
    // One more cell refers to a string.
    void count_reference() { ++references_; }

    bool empty() const { return strings_.empty(); }

    // Ends the adding: the part's text is then given in pieces of about a
    // megabyte.
    void finish();
    std::size_t piece_count() const { return piece_starts_.size() - 1; }
    void piece(std::size_t index, std::string& out) const;
    // Whether the part may pass 4 GiB.
    bool large() const;

  private:
    std::map<const StringPool*, std::vector<std::uint32_t>> indexes_;
    std::vector<std::string_view> strings_;
    std::uint64_t references_ = 0;
    std::uint64_t bytes_ = 0;
    std::vector<std::size_t> piece_starts_;  // first string of each piece, then the end
};

}  // namespace rwd::xlsx
