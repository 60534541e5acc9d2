#include "common/data/string_pool.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "common/data/error.h"

namespace rwd {

namespace {
constexpr std::size_t kChunkBytes = 1 << 20;
}

std::string_view StringPool::store(std::string_view text) {
    if (text.empty())
        return {};
    if (chunks_.empty() || chunk_used_ + text.size() > chunk_size_) {
        chunk_size_ = std::max(kChunkBytes, text.size());
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(chunk_size_));
        chunk_used_ = 0;
    }
    char* dest = chunks_.back().get() + chunk_used_;
    std::memcpy(dest, text.data(), text.size());
    chunk_used_ += text.size();
    return {dest, text.size()};
}

namespace {
constexpr StringPool::Id kEmptySlot = std::numeric_limits<StringPool::Id>::max();
}

std::size_t StringPool::slot_of(std::string_view text, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Id id = slots_[slot];
        if (id == kEmptySlot || (hashes_[id] == hash && strings_[id] == text))
            return slot;
    }
}

void StringPool::grow() {
    std::vector<Id> slots(std::max<std::size_t>(1024, slots_.size() * 2), kEmptySlot);
    const std::size_t mask = slots.size() - 1;
    for (Id id = 0; id < strings_.size(); ++id) {
        std::size_t slot = hashes_[id] & mask;
        while (slots[slot] != kEmptySlot)
            slot = (slot + 1) & mask;
        slots[slot] = id;
    }
    slots_ = std::move(slots);
}

StringPool::Id StringPool::intern(std::string_view text) {
    // At most half full, so that a probe ends soon.
    if (2 * (strings_.size() + 1) > slots_.size())
        grow();
    const std::uint64_t hash = std::hash<std::string_view>{}(text);
    const std::size_t slot = slot_of(text, hash);
    if (slots_[slot] != kEmptySlot)
        return slots_[slot];
    if (strings_.size() >= kEmptySlot) {
        throw Error("troppi testi distinti in una tabella");
    }
    const auto id = static_cast<Id>(strings_.size());
    strings_.push_back(store(text));
    hashes_.push_back(hash);
    slots_[slot] = id;
    return id;
}

std::optional<StringPool::Id> StringPool::find(std::string_view text) const {
    if (slots_.empty())
        return std::nullopt;
    const std::size_t slot = slot_of(text, std::hash<std::string_view>{}(text));
    if (slots_[slot] == kEmptySlot)
        return std::nullopt;
    return slots_[slot];
}

}  // namespace rwd
