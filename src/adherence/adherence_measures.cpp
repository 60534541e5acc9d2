/*
 * Computes one row of adherence measures per code, or per code and drug, from a table of
 * dispensings. Cells are read and rows grouped at the same time, then a close day is settled and
 * the invalid rows are dropped from the groups. Each remaining group becomes a list of fills in
 * day order, from which measure_fills derives the figures. Dates are handled as whole day numbers
 * throughout and become midnights again only for output and for the check of the close.
 */
#include "adherence/adherence_measures.h"

#include <algorithm>
#include <future>
#include <numeric>
#include <vector>

#include "adherence/dispensing_cells.h"
#include "adherence/fill_measures.h"
#include "common/data/closing_date.h"
#include "common/data/error.h"
#include "common/data/group_by.h"

namespace rwd {
namespace {

// Day numbers count from the default DateTime. midnight_of reverses this, so the two agree only
// while that default is the zero point of from_micros.
std::int64_t day_of(DateTime date) {
    return floor_days_between(DateTime(), date);
}

DateTime midnight_of(std::int64_t day) {
    return DateTime::from_micros(day * DateTime::kMicrosPerDay);
}

// Looks at every dated row, including those that are later excluded, and stays empty when no row
// has a day.
std::optional<std::int64_t> latest_day(const DispensingCells& cells) {
    std::optional<std::int64_t> latest;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        const std::optional<std::int64_t> day = cells.day(r);
        if (day && (!latest || *day > *latest))
            latest = day;
    }
    return latest;
}

std::optional<DateTime> earliest_dispensing(const DispensingCells& cells) {
    std::optional<std::int64_t> earliest;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        const std::optional<std::int64_t> day = cells.day(r);
        if (day && (!earliest || *day < *earliest))
            earliest = day;
    }
    return earliest ? std::optional(midnight_of(*earliest)) : std::nullopt;
}

// The output columns after the keys, in order.
struct MeasureColumns {
    explicit MeasureColumns(const Table& df)
        : first_dos(df.new_column()),
          n_disp(df.new_column()),
          n_episodes(df.new_column()),
          window_days(df.new_column()),
          pwp(df.new_column()),
          supply_days(df.new_column()),
          covered_days(df.new_column()),
          MPR_raw(df.new_column()),
          MPR(df.new_column()),
          PDC(df.new_column()),
          PDCc(df.new_column()) {}

    void push(std::int64_t first_day, std::size_t fills, const FillMeasures& m) {
        first_dos.push_datetime(midnight_of(first_day));
        n_disp.push_integer(static_cast<std::int64_t>(fills));
        n_episodes.push_integer(m.n_episodes);
        window_days.push_integer(m.window_days);
        pwp.push_real(m.pwp);
        supply_days.push_real(m.supply_days);
        covered_days.push_real(m.covered_days);
        MPR_raw.push_real(m.MPR_raw);
        MPR.push_real(m.MPR);
        PDC.push_real(m.PDC);
        PDCc.push_real(m.PDCc);
    }

    // Moves the columns out, so it can be called only once, after the last push. The order of
    // these calls is the column order of the result.
    void add_to(Table& table) {
        table.add_column("first_dos", std::move(first_dos));
        table.add_column("n_disp", std::move(n_disp));
        table.add_column("n_episodes", std::move(n_episodes));
        table.add_column("window_days", std::move(window_days));
        table.add_column("pwp", std::move(pwp));
        table.add_column("supply_days", std::move(supply_days));
        table.add_column("covered_days", std::move(covered_days));
        table.add_column("MPR_raw", std::move(MPR_raw));
        table.add_column("MPR", std::move(MPR));
        table.add_column("PDC", std::move(PDC));
        table.add_column("PDCc", std::move(PDCc));
    }

    Column first_dos, n_disp, n_episodes, window_days, pwp, supply_days, covered_days, MPR_raw, MPR,
        PDC, PDCc;
};

}  // namespace

AdherenceMeasures compute_adherence_measures(const Table& df, const MeasureOptions& options) {
    check_dispensing_columns(df, options.by_drug);
    std::vector<std::size_t> keys = {df.index_of("code")};
    if (options.by_drug)
        keys.push_back(df.index_of("drug_id"));
    // Every coded row is grouped on a second core while the cells are read; the valid
    // dispensings are picked out of the groups afterwards, in the same order. The
    // adherence summary groups codes the same way, so both list them alike.
    auto all_groups = std::async(std::launch::async, [&df, &keys] { return group_rows(df, keys); });
    // The grouping task still refers to df and keys here, so neither may change before get(). If
    // reading throws, the destructor of the future waits for the task, and it runs before keys is
    // destroyed because the future was declared later.
    const DispensingCells cells = read_dispensing_cells(df);
    // Only a close given by the caller can be refused; one taken from the data is the latest day
    // and cannot precede the dispensings.
    if (options.close) {
        if (const auto refusal = closing_date_refusal(*options.close, earliest_dispensing(cells)))
            throw Error(*refusal);
    }
    // Empty only when no close was given and no row has a day. The loop over groups dereferences
    // it, relying on no dispensing being valid in that case.
    const std::optional<std::int64_t> close_day =
        options.close ? std::optional(day_of(*options.close)) : latest_day(cells);
    RowSelection selection = select_dispensings(df, cells, close_day, options.by_drug);

    // get() waits for the grouping and rethrows its error, so a bad cell or a refused close is
    // reported before codes that cannot be ordered. Groups left without a valid row must be gone
    // after this step, because fills.front() below needs at least one fill.
    const RowGroups groups =
        filter_groups(all_groups.get(), [&selection](std::size_t r) { return selection.valid[r]; });

    Table rows(df.pool());
    for (const std::size_t k : keys) {
        // All rows of a group share the key, so its first row supplies the value. Key columns come
        // first in the table, ahead of the measures.
        Column key = df.new_column();
        for (std::size_t g = 0; g < groups.count(); ++g)
            key.push_from(df.column(k), groups.rows[groups.start[g]]);
        rows.add_column(df.name(k), std::move(key));
    }
    MeasureColumns measures(df);
    std::vector<Fill> fills;
    for (std::size_t g = 0; g < groups.count(); ++g) {
        fills.clear();
        for (std::size_t i = groups.start[g]; i < groups.start[g + 1]; ++i) {
            const std::size_t r = groups.rows[i];
            // Amount over daily dose gives the days supplied: 3000 mg at a pdd of 100 last 30
            // days. The dereferences rely on a valid row having all three values.
            fills.push_back({*cells.day(r), *cells.mg(r) / *cells.pdd(r)});
        }
        // Rows come in row order, so same-day fills keep it.
        std::stable_sort(fills.begin(), fills.end(),
                         [](const Fill& a, const Fill& b) { return a.day < b.day; });
        // After the sort the front fill is the earliest, which gives first_dos. The bound passed
        // on is the day after the close: a close on day 100 passes 101.
        measures.push(fills.front().day, fills.size(),
                      measure_fills(fills, *close_day + 1, options.gap));
    }
    measures.add_to(rows);

    AdherenceMeasures out;
    out.close = close_day ? std::optional(midnight_of(*close_day)) : std::nullopt;
    out.gap = options.gap;
    out.by_drug = options.by_drug;
    out.excluded = selection.excluded;
    out.rows = std::move(rows);
    return out;
}

std::size_t excluded_rows(const AdherenceMeasures& measures) {
    // The typed zero makes the sum run in std::size_t; a plain 0 would add up in int.
    return std::accumulate(measures.excluded.begin(), measures.excluded.end(), std::size_t{0});
}

}  // namespace rwd
