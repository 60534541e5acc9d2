#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace rwd {

// Dense ids, in first-seen order, for keys made of two 64-bit words. Open
// addressing without per-entry allocation: grouping and joining a million rows
// spend their time here.
class KeyIndex {
  public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    explicit KeyIndex(std::size_t expected = 0);

    // The key's id, and whether the key was new.
    std::pair<std::uint32_t, bool> insert(std::uint64_t a, std::uint64_t b);
    // The key's id, or kNone.
    std::uint32_t find(std::uint64_t a, std::uint64_t b) const;

    std::size_t size() const { return size_; }

  private:
    struct Slot {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::uint32_t id = kNone;
    };

    std::size_t slot_of(std::uint64_t a, std::uint64_t b) const;
    void grow();

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
};

}  // namespace rwd
