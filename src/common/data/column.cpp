#include "common/data/column.h"

#include <cmath>

namespace rwd {

void Column::reserve(std::size_t n) {
    kinds_.reserve(n);
    data_.reserve(n);
}

CellView Column::view(std::size_t r) const {
    CellView v;
    v.kind = kinds_[r];
    switch (v.kind) {
        case Kind::Missing: break;
        case Kind::Real: v.real = real(r); break;
        case Kind::Text: v.text = text(r); break;
        default: v.integer = integer(r);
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

std::uint64_t Column::encode(const CellView& cell, Kind& kind) {
    kind = cell.kind;
    switch (cell.kind) {
        case Kind::Missing: return 0;
        case Kind::Real:
            if (std::isnan(cell.real)) {
                kind = Kind::Missing;
                return 0;
            }
            return std::bit_cast<std::uint64_t>(cell.real);
        case Kind::Text: return pool_->intern(cell.text);
        default: return static_cast<std::uint64_t>(cell.integer);
    }
}

void Column::push(const CellView& cell) {
    Kind kind;
    const std::uint64_t payload = encode(cell, kind);
    push_raw(kind, payload);
}

void Column::push_from(const Column& other, std::size_t r) {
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
