/*
 * Stores cells as two parallel vectors, one of kinds and one of 8-byte payloads, which have to
 * grow and change together. Writes from a view or a Cell go through encode, which turns a text
 * into a pool id and a real into its bits; view undoes this by kind.
 */
#include "common/data/column.h"

#include <cmath>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace rwd {
namespace {

// A column of a million rows is touched page by page as it fills: in huge
// pages that is a few faults instead of thousands. Only whole huge pages
// inside the block are advised; the advice is a hint and may be refused.
void advise_huge_pages([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t bytes) {
#ifdef __linux__
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Start rounds up and end rounds down to 2 MiB: a 4 MiB block at 3 MiB gives 4 to 6 MiB.
    const std::uintptr_t first = (start + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (start + bytes) & ~(kHuge - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

}  // namespace

void Column::reserve(std::size_t n) {
    kinds_.reserve(n);
    data_.reserve(n);
    // Advised after both reserves, once the addresses are settled; growth past n moves to blocks
    // that get no advice.
    advise_huge_pages(kinds_.data(), kinds_.capacity());
    advise_huge_pages(data_.data(), data_.capacity() * sizeof data_[0]);
}

CellView Column::view(std::size_t r) const {
    CellView v;
    v.kind = kinds_[r];
    switch (v.kind) {
        case Kind::Missing:
            break;
        case Kind::Real:
            v.real = real(r);
            break;
        case Kind::Text:
            v.text = text(r);
            break;
        // Integers, date-time micros and booleans all share the integer payload.
        default:
            v.integer = integer(r);
    }
    return v;
}

void Column::push_real(double v) {
    if (std::isnan(v)) {
        push_missing();
    } else {
        push_raw(Kind::Real, std::bit_cast<std::uint64_t>(v));
    }
}

// May change the kind: NaN comes out as Missing with payload 0, so callers must store the returned
// kind, not cell.kind.
std::uint64_t Column::encode(const CellView& cell, Kind& kind) {
    kind = cell.kind;
    switch (cell.kind) {
        case Kind::Missing:
            return 0;
        case Kind::Real:
            if (std::isnan(cell.real)) {
                kind = Kind::Missing;
                return 0;
            }
            return std::bit_cast<std::uint64_t>(cell.real);
        case Kind::Text:
            return pool_->intern(cell.text);
        default:
            return static_cast<std::uint64_t>(cell.integer);
    }
}

void Column::push(const CellView& cell) {
    Kind kind;
    const std::uint64_t payload = encode(cell, kind);
    push_raw(kind, payload);
}

void Column::push_from(const Column& other, std::size_t r) {
    // An id means something only in its own pool; with a shared pool the raw payload can be
    // copied.
    if (other.kinds_[r] == Kind::Text && other.pool_ != pool_) {
        push_text(other.text(r));
    } else {
        push_raw(other.kinds_[r], other.data_[r]);
    }
}

void Column::set(std::size_t r, const Cell& cell) {
    Kind kind;
    const std::uint64_t payload = encode(view_of(cell), kind);
    kinds_[r] = kind;
    data_[r] = payload;
}

void Column::resize(std::size_t n) {
    kinds_.resize(n, Kind::Missing);
    data_.resize(n, 0);
}

}  // namespace rwd
