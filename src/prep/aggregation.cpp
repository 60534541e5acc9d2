#include "prep/aggregation.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "common/data/date_coercion.h"
#include "common/data/error.h"
#include "common/data/group_by.h"
#include "common/data/sort.h"
#include "common/data/table_ops.h"
#include "common/data/text_utils.h"
#include "prep/column_names.h"
#include "prep/date_like_columns.h"

namespace rwd {
namespace {

constexpr std::size_t kMissingPddListed = 5;

struct Planned {
    std::size_t column;
    Aggregate op;
};

// Each max column for its maximum, then the sum column; a column planned for
// its maximum and chosen as the sum is summed, in its place.
std::vector<Planned> aggregation_plan(const Table& table, const AggregationParams& params) {
    std::vector<Planned> plan;
    for (const std::string& name : params.max_cols)
        plan.push_back({table.index_of(name), Aggregate::Max});
    const std::size_t sum = table.index_of(params.sum_col);
    const auto same =
        std::find_if(plan.begin(), plan.end(), [sum](const Planned& p) { return p.column == sum; });
    if (same != plan.end()) {
        same->op = Aggregate::Sum;
    } else {
        plan.push_back({sum, Aggregate::Sum});
    }
    return plan;
}

// The columns a run reads, each date-like one read as dates (the others as
// loaded), without copying the loaded table.
class WorkColumns {
  public:
    WorkColumns(const Table& loaded, const std::vector<std::size_t>& used)
        : loaded_(loaded), converted_(loaded.column_count()) {
        for (const std::size_t c : used) {
            if (is_date_like(loaded.name_text(c)) && !converted_[c])
                converted_[c] = coerce_dates(loaded.column(c));
        }
    }

    const Column& column(std::size_t c) const {
        return converted_[c] ? *converted_[c] : loaded_.column(c);
    }

    // The rows of each group of the key columns' values, as group_by groups them.
    RowGroups groups(const std::vector<std::size_t>& keys) const {
        const bool any_converted =
            std::any_of(keys.begin(), keys.end(), [&](std::size_t k) { return converted_[k]; });
        if (!any_converted)
            return group_rows(loaded_, keys);
        Table key_table(loaded_.pool());
        std::vector<std::size_t> positions;
        for (const std::size_t k : keys) {
            positions.push_back(key_table.column_count());
            key_table.add_column(loaded_.name(k), column(k));
        }
        return group_rows(key_table, positions);
    }

  private:
    const Table& loaded_;
    std::vector<std::optional<Column>> converted_;
};

// The group columns, then the planned columns not among them; a group column
// that is also planned holds its aggregate at the group column's place.
Table grouped_table(const Table& loaded, const AggregationParams& params) {
    std::vector<std::size_t> keys;
    for (const std::string& name : params.group_cols) {
        const std::size_t c = loaded.index_of(name);
        if (std::find(keys.begin(), keys.end(), c) == keys.end())
            keys.push_back(c);
    }
    const std::vector<Planned> plan = aggregation_plan(loaded, params);
    std::vector<std::size_t> used = keys;
    for (const Planned& p : plan)
        used.push_back(p.column);
    const WorkColumns work(loaded, used);
    const RowGroups groups = work.groups(keys);

    std::vector<Column> aggregated;
    for (const Planned& p : plan) {
        aggregated.push_back(
            aggregate(work.column(p.column), p.op, groups, loaded.name_text(p.column)));
    }

    // A key's cell is that of its group's first row.
    Table out(loaded.pool());
    std::vector<bool> placed(plan.size(), false);
    for (const std::size_t key : keys) {
        std::optional<std::size_t> planned;
        for (std::size_t p = 0; p < plan.size(); ++p) {
            if (plan[p].column == key)
                planned = p;
        }
        if (planned) {
            placed[*planned] = true;
            out.add_column(loaded.name(key), std::move(aggregated[*planned]));
        } else {
            out.add_column(loaded.name(key), aggregate(work.column(key), Aggregate::First, groups));
        }
    }
    for (std::size_t p = 0; p < plan.size(); ++p) {
        if (!placed[p])
            out.add_column(loaded.name(plan[p].column), std::move(aggregated[p]));
    }
    return out;
}

void insert_new_column(Table& table, std::size_t position, std::string_view name, Column column) {
    if (table.find(name)) {
        throw Error("impossibile inserire la colonna '" + std::string(name) +
                    "': esiste già una colonna con questo nome");
    }
    table.insert_column(position, Cell(name), std::move(column));
}

Column identifiers(const Table& table, std::int64_t start_id) {
    const auto groups = static_cast<std::int64_t>(table.row_count());
    if (groups > 0 && start_id > INT64_MAX - (groups - 1)) {
        throw Error("l'ID Iniziale " + std::to_string(start_id) + " è troppo grande per " +
                    std::to_string(groups) + " righe");
    }
    Column ids = table.new_column();
    ids.reserve(table.row_count());
    for (std::int64_t i = 0; i < groups; ++i)
        ids.push_integer(start_id + i);
    return ids;
}

// The mapping's own normalisation, so that an id matches the key the user typed
// for it, hyphens, points and blanks included.
std::string lookup_key(const CellView& drug_id) {
    return normalize_pdd_key(trim_blanks(cell_text(drug_id.to_cell())));
}

std::optional<double> find_pdd(const PddMapping& mapping, const std::string& key) {
    const auto found = mapping.find(key);
    if (found == mapping.end())
        return std::nullopt;
    return found->second;
}

// Equal kinds and payloads are equal cells with one cell text, so each distinct
// drug id is turned into text once, not once per row.
struct CellKey {
    Kind kind;
    std::uint64_t payload;
    bool operator==(const CellKey&) const = default;
};

struct CellKeyHash {
    std::size_t operator()(const CellKey& key) const {
        return std::hash<std::uint64_t>{}(key.payload * 8 + static_cast<std::uint64_t>(key.kind));
    }
};

CellKey key_of(const Column& column, std::size_t r) {
    return {column.kind(r), column.payload(r)};
}

Column looked_up_pdds(const Column& ids, const PddMapping& mapping) {
    std::unordered_map<CellKey, std::optional<double>, CellKeyHash> by_id;
    Column pdds(ids.pool());
    pdds.reserve(ids.size());
    for (std::size_t r = 0; r < ids.size(); ++r) {
        const auto [cached, fresh] = by_id.try_emplace(key_of(ids, r));
        if (fresh)
            cached->second = find_pdd(mapping, lookup_key(ids.view(r)));
        if (cached->second) {
            pdds.push_real(*cached->second);
        } else {
            pdds.push_missing();
        }
    }
    return pdds;
}

std::vector<std::string> missing_pdd_list(const Column& ids, const Column& pdds) {
    std::vector<std::string> listed;
    std::unordered_set<CellKey, CellKeyHash> seen;
    for (std::size_t r = 0; r < pdds.size() && listed.size() < kMissingPddListed; ++r) {
        if (!pdds.is_missing(r) || !seen.insert(key_of(ids, r)).second)
            continue;
        std::string id(trim_blanks(cell_text(ids.cell(r))));
        if (std::find(listed.begin(), listed.end(), id) == listed.end())
            listed.push_back(std::move(id));
    }
    return listed;
}

}  // namespace

std::optional<double> lookup_pdd(const PddMapping& mapping, const Cell& drug_id) {
    return find_pdd(mapping, lookup_key(view_of(drug_id)));
}

std::optional<GroupedRows> group_with_pdd(const Table& loaded, const AggregationParams& params) {
    Table grouped = grouped_table(loaded, params);
    insert_new_column(grouped, 0, "id", identifiers(grouped, params.start_id));
    Column id_oper = grouped.new_column();
    const StringPool::Id oper = grouped.pool()->intern(params.id_oper_value);
    for (std::size_t r = 0; r < grouped.row_count(); ++r)
        id_oper.push_text_id(oper);
    insert_new_column(grouped, 1, "id_oper", std::move(id_oper));

    const std::optional<std::size_t> drug = find_normalized_column(grouped, "drug_id");
    if (!drug)
        return std::nullopt;
    Column pdds = looked_up_pdds(grouped.column(*drug), params.pdd_mapping);
    std::vector<std::string> missing = missing_pdd_list(grouped.column(*drug), pdds);
    if (const auto input_pdd = grouped.find("pdd")) {
        grouped.column(*input_pdd) = std::move(pdds);
    } else {
        grouped.add_column(Cell("pdd"), std::move(pdds));
    }
    return GroupedRows{std::move(grouped), std::move(missing)};
}

Table finish_result(const Table& grouped) {
    std::vector<SortKey> keys;
    if (const auto code = find_normalized_column(grouped, "code"))
        keys.push_back({*code, true});
    if (const auto dos = find_normalized_column(grouped, "dos"))
        keys.push_back({*dos, false});
    // Codes mixing numbers and texts are common in extracts: they sort as groups do.
    const Table sorted_rows = keys.empty() ? grouped : sort_rows(grouped, keys, KindOrder::ByKind);

    std::vector<std::size_t> chosen;
    for (const std::string_view name : final_order_names) {
        const auto found = find_normalized_column(sorted_rows, name);
        if (found && std::find(chosen.begin(), chosen.end(), *found) == chosen.end())
            chosen.push_back(*found);
    }
    Table result = select(sorted_rows, chosen);
    // Every name is found on the cut table before any is given, so that when
    // several canonical names find one column the last of them names it.
    std::vector<std::optional<std::size_t>> named;
    for (const std::string_view name : final_order_names)
        named.push_back(find_normalized_column(result, name));
    for (std::size_t n = 0; n < final_order_names.size(); ++n) {
        if (named[n])
            result.rename_column(*named[n], Cell(final_order_names[n]));
    }
    return result;
}

std::optional<Table> run_aggregation(
    const Table& loaded, const AggregationParams& params,
    const std::function<void(const std::vector<std::string>& missing_pdd_ids)>& warn) {
    std::optional<GroupedRows> grouped = group_with_pdd(loaded, params);
    if (!grouped)
        return std::nullopt;
    if (!grouped->missing_pdd_ids.empty())
        warn(grouped->missing_pdd_ids);
    return finish_result(grouped->table);
}

}  // namespace rwd
