#include "common/data/string_pool.h"

#include <algorithm>
#include <cstring>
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

StringPool::Id StringPool::intern(std::string_view text) {
    if (const auto it = index_.find(text); it != index_.end())
        return it->second;
    if (strings_.size() >= std::numeric_limits<Id>::max()) {
        throw Error("troppi testi distinti in una tabella");
    }
    const std::string_view stored = store(text);
    const auto id = static_cast<Id>(strings_.size());
    strings_.push_back(stored);
    index_.emplace(stored, id);
    return id;
}

std::optional<StringPool::Id> StringPool::find(std::string_view text) const {
    if (const auto it = index_.find(text); it != index_.end())
        return it->second;
    return std::nullopt;
}

}  // namespace rwd
