#include "common/data/key_index.h"

#include <algorithm>
#include <bit>

#include "common/data/error.h"

namespace rwd {
namespace {

std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

}  // namespace

KeyIndex::KeyIndex(std::size_t expected) {
    // Load factor at most one half.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, expected * 2));
    slots_.resize(capacity);
    mask_ = capacity - 1;
}

std::size_t KeyIndex::slot_of(std::uint64_t a, std::uint64_t b) const {
    std::size_t i = mix(a ^ mix(b + 0x9e3779b97f4a7c15ULL)) & mask_;
    while (slots_[i].id != kNone && (slots_[i].a != a || slots_[i].b != b))
        i = (i + 1) & mask_;
    return i;
}

std::pair<std::uint32_t, bool> KeyIndex::insert(std::uint64_t a, std::uint64_t b) {
    std::size_t i = slot_of(a, b);
    if (slots_[i].id != kNone)
        return {slots_[i].id, false};
    if (size_ >= kNone - 1)
        throw Error("troppi valori distinti");
    if ((size_ + 1) * 2 > slots_.size()) {
        grow();
        i = slot_of(a, b);
    }
    const auto id = static_cast<std::uint32_t>(size_++);
    slots_[i] = {a, b, id};
    return {id, true};
}

std::uint32_t KeyIndex::find(std::uint64_t a, std::uint64_t b) const {
    return slots_[slot_of(a, b)].id;
}

void KeyIndex::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.id != kNone)
            slots_[slot_of(s.a, s.b)] = s;
    }
}

}  // namespace rwd
