#include "prep/pseudonymisation.h"

#include <fmt/format.h>

#include <map>
#include <utility>
#include <vector>

#include "common/data/key_index.h"
#include "common/data/table_file.h"
#include "common/data/text_utils.h"
#include "common/data/value_ids.h"
#include "prep/pseudo_texts.h"

namespace rwd {
namespace {

// start + i lies in [-2^63, 2^64): its sign and magnitude in 64 unsigned bits.
std::string progressive_number(std::int64_t start, std::size_t i) {
    const auto step = static_cast<std::uint64_t>(i);
    if (start >= 0)
        return std::to_string(static_cast<std::uint64_t>(start) + step);
    const std::uint64_t below_zero = 0 - static_cast<std::uint64_t>(start);
    if (step >= below_zero)
        return std::to_string(step - below_zero);
    return fmt::format("-{}", below_zero - step);
}

}  // namespace

std::string progressive_code(std::int64_t start, std::size_t i) {
    return fmt::format("X{}Y", progressive_number(start, i));
}

bool has_code_column(const Table& table) {
    return table.find(kCodeColumn).has_value();
}

std::optional<Refusal> check_code_column(const Table* table) {
    if (!table || !has_code_column(*table))
        return Refusal{false, std::string(kNoCodeColumnTitle), std::string(kNoCodeColumnText)};
    return std::nullopt;
}

std::variant<std::int64_t, Refusal> check_transform(const Table* table,
                                                    std::string_view start_text) {
    if (auto refusal = check_code_column(table))
        return *std::move(refusal);
    const std::optional<std::int64_t> start = parse_whole_number(start_text);
    if (!start) {
        const int overflow = whole_number_overflow(start_text);
        const std::string_view text = overflow > 0   ? kStartTooLargeText
                                      : overflow < 0 ? kStartTooSmallText
                                                     : kBadStartText;
        return Refusal{false, std::string(kBadStartTitle), std::string(text)};
    }
    return *start;
}

Table pseudonymise(Table& table, std::int64_t start) {
    // The dictionary shares the table's texts: its originals and new codes are
    // already there.
    Table dictionary(table.pool());
    Column originals = dictionary.new_column();
    std::vector<StringPool::Id> new_ids;
    // Codes of earlier `code` columns, by key; the table's columns share one
    // pool, so text keys agree across them.
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint32_t> seen;
    for (const std::size_t c : table.find_all(kCodeColumn)) {
        const Column& codes = table.column(c);
        const ValueIds ids = value_ids(codes);
        std::vector<std::uint32_t> global(ids.count());
        for (std::size_t v = 0; v < ids.count(); ++v) {
            const std::size_t row = ids.first_row[v];
            const CellKey key = cell_key(codes, row);
            const auto [at, added] = seen.try_emplace({key.family, key.value},
                                                      static_cast<std::uint32_t>(new_ids.size()));
            if (added) {
                originals.push_from(codes, row);
                new_ids.push_back(table.pool()->intern(progressive_code(start, new_ids.size())));
            }
            global[v] = at->second;
        }
        Column replaced = table.new_column();
        replaced.reserve(codes.size());
        for (std::size_t r = 0; r < codes.size(); ++r) {
            if (ids.of_row[r] == KeyIndex::kNone) {
                replaced.push_missing();
            } else {
                replaced.push_text_id(new_ids[global[ids.of_row[r]]]);
            }
        }
        table.column(c) = std::move(replaced);
    }
    Column transformed = dictionary.new_column();
    transformed.reserve(new_ids.size());
    for (const StringPool::Id id : new_ids)
        transformed.push_text_id(id);
    dictionary.add_column(Cell(std::string(kOriginalCodeColumn)), std::move(originals));
    dictionary.add_column(Cell(std::string(kNewCodeColumn)), std::move(transformed));
    return dictionary;
}

void write_pseudonymised(const std::string& path, const Table& table,
                         const std::optional<Table>& dictionary) {
    std::vector<SheetToWrite> sheets{{std::string(kDataSheet), table}};
    if (dictionary)
        sheets.push_back({std::string(kDictionarySheet), *dictionary});
    write_table_file(path, sheets);
}

}  // namespace rwd
