/*
 * Condenses a dispensing table into one row per patient with the first and last date.
 * convert_dos_strict has to run first, because span_order reads dos as date-times. span_order
 * gathers the spans by code number and sorts the numbers; span_table then writes the rows in that
 * order.
 */
#include "curve/span_table.h"

#include <algorithm>
#include <numeric>

#include "common/data/date_coercion.h"
#include "common/data/key_index.h"
#include "curve/dispensings.h"
#include "curve/ttd_columns.h"

namespace rwd {

void convert_dos_strict(Table& df) {
    const std::size_t c = df.index_of("dos");
    // The column is replaced only after the whole conversion has succeeded, so a failure leaves df
    // untouched.
    df.column(c) = to_dates_strict(df, c);
}

SpanOrder span_order(const Table& df) {
    const Column& code = df.column("code");
    const Column& dos = dispensing_dates(df);
    SpanOrder out{value_ids(code), {}, {}};
    out.spans.resize(out.ids.count());
    // One pass in table order: the spans of half a million patients fit the cache, the
    // rows of one patient need not lie together.
    for (std::size_t r = 0; r < dos.size(); ++r) {
        const std::uint32_t id = out.ids.of_row[r];
        // A row without a code belongs to no patient. A row without a date adds nothing to the
        // span, but its patient keeps a number and so a row.
        if (id == KeyIndex::kNone || dos.is_missing(r))
            continue;
        const DateTime d = dos.datetime(r);
        PatientSpan& span = out.spans[id];
        if (!span.first || d < *span.first)
            span.first = d;
        if (!span.last || d > *span.last)
            span.last = d;
    }
    out.order.resize(out.ids.count());
    std::iota(out.order.begin(), out.order.end(), std::uint32_t{0});
    std::stable_sort(out.order.begin(), out.order.end(), [&out](std::uint32_t a, std::uint32_t b) {
        // A dated patient comes before an undated one, and two undated ones count as equal. The
        // stable sort then keeps ties by code number, which is the order of first appearance.
        const auto& x = out.spans[a].first;
        const auto& y = out.spans[b].first;
        return x && (!y || *x < *y);
    });
    return out;
}

Table span_table(const Table& df) {
    return span_table(df, span_order(df));
}

Table span_table(const Table& df, const SpanOrder& patients) {
    const Column& code = df.column("code");
    Table out(df.pool());
    Column codes = out.new_column(), first = out.new_column(), last = out.new_column(),
           days = out.new_column();
    for (const std::uint32_t id : patients.order) {
        codes.push_from(code, patients.ids.first_row[id]);
        const PatientSpan& s = patients.spans[id];
        // span_order sets first and last from the same row at the latest, so testing one covers
        // both.
        if (s.first) {
            first.push_datetime(*s.first);
            last.push_datetime(*s.last);
            // From 18:00 on day 1 to 06:00 on day 3 is 1.5 days, which gives 1.
            days.push_integer(floor_days_between(*s.first, *s.last));
        } else {
            // Missing cells are pushed so that the four columns stay equally long.
            first.push_missing();
            last.push_missing();
            days.push_missing();
        }
    }
    out.add_column(Cell(ttd_columns::code), std::move(codes));
    out.add_column(Cell(ttd_columns::dminT), std::move(first));
    out.add_column(Cell(ttd_columns::dmaxT), std::move(last));
    out.add_column(Cell(ttd_columns::diff_days), std::move(days));
    return out;
}

}  // namespace rwd
