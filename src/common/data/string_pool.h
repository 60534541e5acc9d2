#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace rwd {

// Interned texts of one table: equal texts share one id, so grouping, joins and
// distinct counts compare integers. Views stay valid for the pool's lifetime.
class StringPool {
  public:
    using Id = std::uint32_t;

    StringPool() = default;
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

    Id intern(std::string_view text);
    // The id of a text already interned, without adding it.
    std::optional<Id> find(std::string_view text) const;
    std::string_view get(Id id) const { return strings_[id]; }
    std::size_t size() const { return strings_.size(); }

  private:
    std::string_view store(std::string_view text);

    std::vector<std::unique_ptr<char[]>> chunks_;
    std::size_t chunk_used_ = 0;
    std::size_t chunk_size_ = 0;
    // Open addressing over the ids, each text's hash kept beside it: no node per
    // text to allocate, and growing never hashes a text again.
    std::size_t slot_of(std::string_view text, std::uint64_t hash) const;
    void grow();

    std::vector<std::string_view> strings_;
    std::vector<std::uint64_t> hashes_;
    std::vector<Id> slots_;
};

}  // namespace rwd
