/*
 * Turns the non-missing cells of a column into small consecutive numbers, so that grouping and
 * sorting can work on integers instead of values. value_ids numbers the distinct values, telling
 * them apart by pool id or by cell_key, and keeps one row for each. value_ranks sorts those rows
 * alone and returns a rank per id, which means something only together with the ValueIds it came
 * from. stable_bucket_sort orders rows by numbers of this sort in linear time.
 */
#include "common/data/value_ids.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "common/data/key_index.h"

namespace rwd {
namespace {

// The three kinds that have an order among themselves, in the order
// KindOrder::ByKind ranks them.
enum class OrderFamily { Number, DateTime, Text };
// The enumerators of OrderFamily index an array of this size in value_ranks, so a new family has
// to raise it.
constexpr std::size_t kOrderFamilies = 3;

OrderFamily order_family(Kind kind) {
    if (kind == Kind::Text)
        return OrderFamily::Text;
    if (kind == Kind::DateTime)
        return OrderFamily::DateTime;
    return OrderFamily::Number;
}

}  // namespace

// The cell must not be missing: a missing one has no case of its own here, so value_ids filters
// with is_missing first.
CellKey cell_key(const Column& column, std::size_t row) {
    switch (column.kind(row)) {
        case Kind::Real: {
            const double v = column.real(row);
            // A whole real shares its key with the equal integer: 3.0 and 3 both give WholeNumber
            // 3, and -0.0 gives 0. The upper bound is exclusive because 2^63 itself does not fit
            // and casting it would be undefined. Infinities fail the range test and NaN fails the
            // first one, so both go by their bits like 2.5.
            if (std::trunc(v) == v && v >= -9223372036854775808.0 && v < 9223372036854775808.0) {
                return {CellKey::WholeNumber,
                        static_cast<std::uint64_t>(static_cast<std::int64_t>(v))};
            }
            return {CellKey::OtherReal, std::bit_cast<std::uint64_t>(v)};
        }
        case Kind::Text:
            return {CellKey::Text, column.text_id(row)};
        case Kind::DateTime:
            return {CellKey::DateTime, column.payload(row)};
        default:
            return {CellKey::WholeNumber, column.payload(row)};
    }
}

ValueIds value_ids(const Column& column, const std::vector<bool>* rows) {
    ValueIds ids;
    ids.of_row.assign(column.size(), KeyIndex::kNone);
    // Texts are numbered through their pool id, without hashing, unless the
    // pool is far larger than the column.
    const std::size_t pool_size = column.pool()->size();
    // Left empty when the pool is too large, which sends texts through the KeyIndex as well. With
    // 1000 rows the limit is 8096 pool entries.
    std::vector<std::uint32_t> by_text_id(pool_size <= 4 * column.size() + 4096 ? pool_size : 0,
                                          KeyIndex::kNone);
    KeyIndex index;
    // Translates the index's own numbering into value ids. The two differ once texts are numbered
    // directly: for the cells "a", 5 the text takes id 0, and 5 is number 0 in the index but id 1.
    std::vector<std::uint32_t> by_index_id;
    // A value often repeats on the next rows (a patient's drug): its id is at hand.
    CellKey last_key{0, 0};
    std::uint32_t last_id = KeyIndex::kNone;
    for (std::size_t r = 0; r < column.size(); ++r) {
        if (column.is_missing(r) || (rows && !(*rows)[r]))
            continue;
        const auto next = static_cast<std::uint32_t>(ids.first_row.size());
        std::uint32_t* id;
        if (column.kind(r) == Kind::Text && !by_text_id.empty()) {
            id = &by_text_id[column.text_id(r)];
        } else {
            const CellKey key = cell_key(column, r);
            // Family 0 belongs to no CellKey, so the initial last_key matches no cell.
            if (key.family == last_key.family && key.value == last_key.value) {
                ids.of_row[r] = last_id;
                continue;
            }
            const auto [local, added] = index.insert(key.family, key.value);
            if (added)
                by_index_id.push_back(KeyIndex::kNone);
            id = &by_index_id[local];
            last_key = key;
            // A new value gets its id only further down, so the one it is about to receive is
            // remembered here.
            last_id = *id == KeyIndex::kNone ? next : *id;
        }
        if (*id == KeyIndex::kNone) {
            *id = next;
            ids.first_row.push_back(r);
        }
        ids.of_row[r] = *id;
    }
    return ids;
}

namespace {

// Ids ordered by a key copied out of the column, so that sorting reads one array.
template <typename Key>
void sort_ids(std::vector<std::uint32_t>& by_value, const std::vector<std::size_t>& rows,
              Key key_of) {
    using K = decltype(key_of(std::size_t{0}));
    std::vector<std::pair<K, std::uint32_t>> keyed;
    keyed.reserve(by_value.size());
    for (const std::uint32_t id : by_value)
        keyed.emplace_back(key_of(rows[id]), id);
    // Equal keys would fall back to the id, that is to first-seen order, so the result is
    // repeatable.
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i)
        by_value[i] = keyed[i].second;
}

}  // namespace

std::vector<std::uint32_t> value_ranks(const Column& column, const ValueIds& ids, KindOrder kinds) {
    const auto& rows = ids.first_row;
    if (kinds == KindOrder::Strict && !rows.empty()) {
        const OrderFamily family = order_family(column.kind(rows.front()));
        for (const std::size_t r : rows) {
            // compare_cells gives the description of the failure.
            if (order_family(column.kind(r)) != family)
                compare_cells(column.view(rows.front()), column.view(r));
        }
    }
    std::array<std::vector<std::uint32_t>, kOrderFamilies> of_family;
    bool whole_numbers = true;
    for (std::uint32_t id = 0; id < rows.size(); ++id) {
        const Kind kind = column.kind(rows[id]);
        of_family[static_cast<std::size_t>(order_family(kind))].push_back(id);
        // One real value is enough to sort the numbers with compare_cells, since an integer key
        // would lose fractions.
        whole_numbers = whole_numbers && kind != Kind::Real;
    }
    auto& texts = of_family[static_cast<std::size_t>(OrderFamily::Text)];
    sort_ids(texts, rows, [&](std::size_t r) { return column.text(r); });
    auto& dates = of_family[static_cast<std::size_t>(OrderFamily::DateTime)];
    sort_ids(dates, rows, [&](std::size_t r) { return column.integer(r); });
    auto& numbers = of_family[static_cast<std::size_t>(OrderFamily::Number)];
    if (whole_numbers) {
        sort_ids(numbers, rows, [&](std::size_t r) { return column.integer(r); });
    } else {
        std::sort(numbers.begin(), numbers.end(), [&](std::uint32_t a, std::uint32_t b) {
            return compare_cells(column.view(rows[a]), column.view(rows[b])) < 0;
        });
    }

    std::vector<std::uint32_t> rank(rows.size());
    // The families are laid end to end in enumerator order. For the values 5, "a", 2 (ids 0, 1, 2)
    // the numbers sort to ids 2, 0 and the texts to 1, so rank becomes {1, 2, 0}.
    std::uint32_t pos = 0;
    for (const auto& family : of_family) {
        for (const std::uint32_t id : family)
            rank[id] = pos++;
    }
    return rank;
}

void stable_bucket_sort(std::vector<std::size_t>& order,
                        const std::vector<std::uint32_t>& bucket_of_row, std::size_t buckets,
                        std::vector<std::size_t>& scratch) {
    // Counts are kept one slot to the right, so that the running sum turns start[b] into the
    // number of rows in lower buckets. For buckets 1, 0, 1 the counts {0, 1, 2} become {0, 1, 3}:
    // bucket 0 starts at 0, bucket 1 at 1.
    std::vector<std::size_t> start(buckets + 1, 0);
    for (const std::size_t r : order)
        ++start[bucket_of_row[r] + 1];
    for (std::size_t b = 1; b <= buckets; ++b)
        start[b] += start[b - 1];
    scratch.resize(order.size());
    // Going through the rows in their present order keeps ties as they were, which lets successive
    // passes sort by several keys, the least important first.
    for (const std::size_t r : order)
        scratch[start[bucket_of_row[r]]++] = r;
    order.swap(scratch);
}

}  // namespace rwd
