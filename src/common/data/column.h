#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "common/data/cell.h"
#include "common/data/string_pool.h"

namespace rwd {

// One column of a Table: a kind and an 8-byte payload per cell; texts are ids
// into the pool that the column shares with its table.
class Column {
  public:
    explicit Column(std::shared_ptr<StringPool> pool) : pool_(std::move(pool)) {}

    std::size_t size() const { return kinds_.size(); }
    void reserve(std::size_t n);

    Kind kind(std::size_t r) const { return kinds_[r]; }
    bool is_missing(std::size_t r) const { return kinds_[r] == Kind::Missing; }
    std::int64_t integer(std::size_t r) const { return static_cast<std::int64_t>(data_[r]); }
    double real(std::size_t r) const { return std::bit_cast<double>(data_[r]); }
    bool boolean(std::size_t r) const { return data_[r] != 0; }
    DateTime datetime(std::size_t r) const { return DateTime::from_micros(integer(r)); }
    StringPool::Id text_id(std::size_t r) const { return static_cast<StringPool::Id>(data_[r]); }
    std::string_view text(std::size_t r) const { return pool_->get(text_id(r)); }

    // The raw payload: equal payloads of equal kinds are equal cells.
    std::uint64_t payload(std::size_t r) const { return data_[r]; }

    CellView view(std::size_t r) const;
    Cell cell(std::size_t r) const { return view(r).to_cell(); }

    void push_missing() { push_raw(Kind::Missing, 0); }
    void push_integer(std::int64_t v) { push_raw(Kind::Integer, static_cast<std::uint64_t>(v)); }
    void push_real(double v);  // not-a-number becomes missing
    void push_text(std::string_view v) { push_raw(Kind::Text, pool_->intern(v)); }
    void push_text_id(StringPool::Id id) { push_raw(Kind::Text, id); }
    void push_datetime(DateTime v) {
        push_raw(Kind::DateTime, static_cast<std::uint64_t>(v.micros()));
    }
    void push_boolean(bool v) { push_raw(Kind::Boolean, v ? 1 : 0); }
    void push(const Cell& cell) { push(view_of(cell)); }
    void push(const CellView& cell);
    // Appends cells as they are stored: text payloads must be ids into this column's pool.
    void append_raw(std::span<const Kind> kinds, std::span<const std::uint64_t> payloads) {
        kinds_.insert(kinds_.end(), kinds.begin(), kinds.end());
        data_.insert(data_.end(), payloads.begin(), payloads.end());
    }
    // Appends row r of another column (re-interning the text when the pools differ).
    void push_from(const Column& other, std::size_t r);

    void set(std::size_t r, const Cell& cell);
    // Grows with missing cells or cuts to n cells.
    void resize(std::size_t n);

    const std::shared_ptr<StringPool>& pool() const { return pool_; }

  private:
    void push_raw(Kind kind, std::uint64_t payload) {
        kinds_.push_back(kind);
        data_.push_back(payload);
    }
    std::uint64_t encode(const CellView& cell, Kind& kind);

    std::shared_ptr<StringPool> pool_;
    std::vector<Kind> kinds_;
    std::vector<std::uint64_t> data_;
};

}  // namespace rwd
