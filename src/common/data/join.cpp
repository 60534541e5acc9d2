/*
 * Joins two tables by giving each row one integer id for its whole key, comparable across both
 * sides, and pairing the rows whose ids are equal. join checks the keys and settles names and
 * merged columns, match_rows returns the row numbers to pair, and gather builds each output column
 * from them. Ids are made from the left rows alone, so a right key the left lacks has none and
 * cannot match.
 */
#include "common/data/join.h"

#include <optional>
#include <set>

#include "common/data/error.h"
#include "common/data/key_index.h"
#include "common/data/table_ops.h"
#include "common/data/value_ids.h"

namespace rwd {
namespace {

// Marks the side of a pair that has no row; it must be tested before the number is used as an
// index.
constexpr std::size_t kNoRow = SIZE_MAX;

// Right text ids as left ones, so that keys from the two pools compare as integers.
class TextIdMap {
  public:
    // With one shared pool the ids already agree and no cache is needed. Otherwise the cache has a
    // slot for each right text, so a text repeated over many rows is looked up in the left pool
    // once. Both pools are held by reference and must outlive the map.
    TextIdMap(const StringPool& left, const StringPool& right, bool same_pool)
        : left_(left), right_(right), same_(same_pool) {
        if (!same_)
            cache_.assign(right.size(), kUnknown);
    }

    // No value when the text is not in the left pool, so it matches nothing.
    std::optional<std::uint64_t> operator()(std::uint64_t right_id) {
        if (same_)
            return right_id;
        // A reference, so that the assignment below fills the cache.
        std::uint64_t& id = cache_[right_id];
        if (id == kUnknown) {
            const auto found = left_.find(right_.get(static_cast<StringPool::Id>(right_id)));
            id = found ? *found : kAbsent;
        }
        if (id == kAbsent)
            return std::nullopt;
        return id;
    }

  private:
    // Neither mark may equal a real text id, or that text would be looked up again or taken as
    // absent.
    static constexpr std::uint64_t kUnknown = UINT64_MAX;
    static constexpr std::uint64_t kAbsent = UINT64_MAX - 1;
    const StringPool& left_;
    const StringPool& right_;
    bool same_;
    std::vector<std::uint64_t> cache_;
};

// Parallel lists: position i of both describes output row i. At most one of the two is kNoRow.
struct RowPairs {
    std::vector<std::size_t> left;
    std::vector<std::size_t> right;
};

RowPairs match_rows(const Table& left, const Table& right,
                    const std::vector<std::size_t>& left_keys,
                    const std::vector<std::size_t>& right_keys, JoinKind kind) {
    const std::size_t nl = left.row_count();
    const std::size_t nr = right.row_count();
    // Key ids, column by column: a key of several columns is the pair (ids so
    // far, id of the next column).
    std::vector<std::uint32_t> lid(nl, 0);
    std::vector<std::uint32_t> rid(nr, 0);
    TextIdMap text_ids(*left.pool(), *right.pool(), left.pool() == right.pool());
    for (std::size_t k = 0; k < left_keys.size(); ++k) {
        const Column& lc = left.column(left_keys[k]);
        const Column& rc = right.column(right_keys[k]);
        // The left values, numbered once per row; the index over the distinct
        // ones alone serves the lookups from the right.
        const ValueIds left_values = value_ids(lc);
        KeyIndex values(left_values.count());
        // Inserted in id order, so that find returns the same numbers as of_row; the right ids are
        // comparable with the left ones only because of this.
        for (const std::size_t r : left_values.first_row) {
            const CellKey key = cell_key(lc, r);
            values.insert(key.family, key.value);
        }
        KeyIndex combined;
        // The left pass has to finish before the right one, which looks up the pairs collected
        // here in combined.
        for (std::size_t r = 0; r < nl; ++r) {
            if (lid[r] == KeyIndex::kNone)
                continue;
            const std::uint32_t v = left_values.of_row[r];
            // A missing cell in any key rules the row out for good, as later keys skip it. The
            // first key's ids serve as they are, with nothing yet to combine.
            if (v == KeyIndex::kNone || k == 0) {
                lid[r] = v;
            } else {
                // Renumbering keeps the id in 32 bits however many keys there are: rows with ids
                // (0,0), (0,1), (1,0), (0,1) become 0, 1, 2, 1.
                lid[r] = combined.insert(lid[r], v).first;
            }
        }
        for (std::size_t r = 0; r < nr; ++r) {
            if (rid[r] == KeyIndex::kNone)
                continue;
            std::uint32_t v = KeyIndex::kNone;
            if (!rc.is_missing(r)) {
                CellKey key = cell_key(rc, r);
                const auto value =
                    key.family == CellKey::Text ? text_ids(key.value) : std::optional(key.value);
                if (value)
                    v = values.find(key.family, *value);
            }
            // Looked up, not inserted: a new id here would belong to no left row and could run
            // past the end of start, which is sized by the left ids.
            if (v != KeyIndex::kNone && k > 0)
                v = combined.find(rid[r], v);
            rid[r] = v;
        }
    }

    // Right rows grouped by key id, in right order.
    std::size_t ids = 0;
    for (const std::uint32_t id : lid) {
        if (id != KeyIndex::kNone)
            ids = std::max<std::size_t>(ids, id + std::size_t{1});
    }
    // A counting sort. Counts are stored one place up, so that their running sums give where each
    // id's rows begin. Right ids 1, 0, 1 give counts 0, 1, 2, then starts 0, 1, 3, and by_key
    // holds rows 1, 0, 2.
    std::vector<std::size_t> start(ids + 1, 0);
    for (const std::uint32_t id : rid) {
        if (id != KeyIndex::kNone)
            ++start[id + 1];
    }
    for (std::size_t i = 1; i <= ids; ++i)
        start[i] += start[i - 1];
    std::vector<std::size_t> by_key(start[ids]);
    // A copy to advance while filling, because start is still needed to bound each id's range
    // below.
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    for (std::size_t r = 0; r < nr; ++r) {
        if (rid[r] != KeyIndex::kNone)
            by_key[fill[rid[r]]++] = r;
    }

    RowPairs pairs;
    std::vector<bool> matched(nr, false);
    for (std::size_t l = 0; l < nl; ++l) {
        const std::uint32_t id = lid[l];
        // A row without an id gets the empty range 0 to 0, and so is handled like one whose key
        // has no match.
        const std::size_t from = id == KeyIndex::kNone ? 0 : start[id];
        const std::size_t to = id == KeyIndex::kNone ? 0 : start[id + 1];
        for (std::size_t i = from; i < to; ++i) {
            pairs.left.push_back(l);
            pairs.right.push_back(by_key[i]);
            matched[by_key[i]] = true;
        }
        if (from == to && kind != JoinKind::Inner) {
            pairs.left.push_back(l);
            pairs.right.push_back(kNoRow);
        }
    }
    // Right rows with a missing key were never marked as matched, so they are added here too.
    if (kind == JoinKind::Outer) {
        for (std::size_t r = 0; r < nr; ++r) {
            if (!matched[r]) {
                pairs.left.push_back(kNoRow);
                pairs.right.push_back(r);
            }
        }
    }
    return pairs;
}

// Cells of `rows` (kNoRow: missing), or of `fallback` at the same position.
Column gather(const Column& column, const std::vector<std::size_t>& rows, const Table& out,
              const Column* fallback = nullptr,
              const std::vector<std::size_t>* fallback_rows = nullptr) {
    Column result = out.new_column();
    result.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] != kNoRow) {
            result.push_from(column, rows[i]);
        } else if (fallback && (*fallback_rows)[i] != kNoRow) {
            // Reached for a merged key on an unmatched right row, where the left side has no cell
            // to give.
            result.push_from(*fallback, (*fallback_rows)[i]);
        } else {
            result.push_missing();
        }
    }
    return result;
}

}  // namespace

Table join(const Table& left, const Table& right, const std::vector<std::size_t>& left_keys,
           const std::vector<std::size_t>& right_keys, const JoinOptions& options) {
    if (left_keys.empty() || left_keys.size() != right_keys.size()) {
        throw Error("le chiavi di unione devono essere lo stesso numero, almeno una, per lato");
    }
    for (const std::size_t c : left_keys) {
        if (c >= left.column_count())
            throw Error("colonna numero " + std::to_string(c) + " inesistente");
    }
    for (const std::size_t c : right_keys) {
        if (c >= right.column_count())
            throw Error("colonna numero " + std::to_string(c) + " inesistente");
    }

    // Right key columns merged into their left key: the same name on both sides.
    std::vector<std::ptrdiff_t> merged_into(right.column_count(), -1);
    for (std::size_t k = 0; k < left_keys.size(); ++k) {
        // Keys paired under different names are not merged, and both columns stay in the result.
        if (left.name_text(left_keys[k]) == right.name_text(right_keys[k])) {
            merged_into[right_keys[k]] = static_cast<std::ptrdiff_t>(left_keys[k]);
        }
    }
    std::set<std::string> left_names;
    std::set<std::string> right_names;
    for (std::size_t c = 0; c < left.column_count(); ++c)
        left_names.insert(left.name_text(c));
    for (std::size_t c = 0; c < right.column_count(); ++c) {
        // A merged column yields no output column of its own, so its name must not count as a
        // clash.
        if (merged_into[c] < 0)
            right_names.insert(right.name_text(c));
    }
    std::vector<std::string> clashes;
    for (const std::string& name : right_names) {
        if (left_names.count(name))
            clashes.push_back(name);
    }
    // Equal suffixes matter only when some name needs them; without a clash they are accepted.
    if (!clashes.empty() && options.left_suffix == options.right_suffix) {
        throw Error("la colonna '" + clashes.front() +
                    "' è in entrambe le tabelle e i suffissi non le distinguono");
    }
    const auto name_of = [&](const Table& t, std::size_t c, const std::string& suffix) {
        const std::string text = t.name_text(c);
        // A name without a clash keeps its original cell rather than becoming text.
        return right_names.count(text) && left_names.count(text) ? Cell(text + suffix) : t.name(c);
    };

    const RowPairs pairs = match_rows(left, right, left_keys, right_keys, options.kind);
    Table out(left.pool());
    for (std::size_t c = 0; c < left.column_count(); ++c) {
        // Matched rows keep the left cell, so a key of 2 on the left and 2.0 on the right shows as
        // 2. The fallback matters only to Outer, the one kind that makes pairs without a left row.
        const Column* fallback = nullptr;
        for (std::size_t rc = 0; rc < right.column_count(); ++rc) {
            if (merged_into[rc] == static_cast<std::ptrdiff_t>(c))
                fallback = &right.column(rc);
        }
        out.add_column(name_of(left, c, options.left_suffix),
                       gather(left.column(c), pairs.left, out, fallback, &pairs.right));
    }
    for (std::size_t c = 0; c < right.column_count(); ++c) {
        if (merged_into[c] >= 0)
            continue;
        out.add_column(name_of(right, c, options.right_suffix),
                       gather(right.column(c), pairs.right, out));
    }
    return out;
}

Table join(const Table& left, const Table& right, const std::vector<std::string>& on,
           const JoinOptions& options) {
    // column_indices turns the names into positions on each side separately, so a key may stand at
    // different places in the two tables.
    return join(left, right, column_indices(left, on), column_indices(right, on), options);
}

}  // namespace rwd
