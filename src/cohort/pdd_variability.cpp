/*
 * Works out how much the pdd varies within codes, in three steps that feed each other: distinct
 * values per code, then codes per number of distinct values, then each of those counts in per
 * cent.
 */
#include "cohort/pdd_variability.h"

#include "common/data/aggregate.h"
#include "common/data/group_by.h"

namespace rwd {

Table pdd_var(const CohortRows& rows, std::size_t pdd) {
    const Table& table = rows.table;
    Table out(table.pool());
    out.add_column(Cell("code"),
                   aggregate(table.column(rows.code), Aggregate::First, rows.by_code));
    out.add_column(Cell("PDDvar"), aggregate(table.column(pdd), Aggregate::DistinctCount,
                                             rows.by_code, table.name_text(pdd)));
    return out;
}

std::vector<PddCount> pdd_variability(const Table& df_pdd_var) {
    const std::size_t var = df_pdd_var.index_of("PDDvar");
    // Groups by PDDvar and takes the group sizes: codes with PDDvar 1, 1 and 2 give {1, 2} and {2,
    // 1}.
    const Table counts = group_by(df_pdd_var, {var}, {{var, Aggregate::Size, Cell("count")}});
    std::vector<PddCount> out;
    out.reserve(counts.row_count());
    for (std::size_t r = 0; r < counts.row_count(); ++r)
        out.push_back({counts.column(0).integer(r), counts.column(1).integer(r)});
    return out;
}

std::vector<PddShare> pdd_shares(const std::vector<PddCount>& counts) {
    // The whole is the sum of the counts passed in, so counts of 3 and 1 give 75 and 25. An empty
    // list never reaches the division.
    std::int64_t codes = 0;
    for (const PddCount& c : counts)
        codes += c.count;
    std::vector<PddShare> out;
    out.reserve(counts.size());
    for (const PddCount& c : counts) {
        out.push_back(
            {c.PDDvar, static_cast<double>(c.count) / static_cast<double>(codes) * 100.0});
    }
    return out;
}

}  // namespace rwd
