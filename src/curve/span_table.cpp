#include "curve/span_table.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "common/data/date_coercion.h"
#include "curve/dispensings.h"
#include "curve/ttd_columns.h"

namespace rwd {
namespace {

struct Span {
    std::optional<DateTime> first;
    std::optional<DateTime> last;
};

Span span_of(const Column& dos, const std::vector<std::size_t>& rows, std::size_t begin,
             std::size_t end) {
    Span span;
    for (std::size_t i = begin; i < end; ++i) {
        const std::size_t r = rows[i];
        if (dos.is_missing(r))
            continue;
        const DateTime d = dos.datetime(r);
        if (!span.first || d < *span.first)
            span.first = d;
        if (!span.last || d > *span.last)
            span.last = d;
    }
    return span;
}

}  // namespace

void convert_dos_strict(Table& df) {
    const std::size_t c = df.index_of("dos");
    df.column(c) = to_dates_strict(df, c);
}

Table span_table(const Table& df) {
    const Column& code = df.column("code");
    const Column& dos = dispensing_dates(df);
    const CodeGroups groups = group_by_code(code);
    const std::size_t count = groups.ids.count();

    std::vector<Span> spans(count);
    for (std::size_t g = 0; g < count; ++g) {
        spans[g] =
            span_of(dos, groups.groups.rows, groups.groups.start[g], groups.groups.start[g + 1]);
    }
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&spans](std::size_t a, std::size_t b) {
        const auto& x = spans[a].first;
        const auto& y = spans[b].first;
        return x && (!y || *x < *y);
    });

    Table out(df.pool());
    Column codes = out.new_column(), first = out.new_column(), last = out.new_column(),
           days = out.new_column();
    for (const std::size_t g : order) {
        codes.push_from(code, groups.ids.first_row[g]);
        const Span& s = spans[g];
        if (s.first) {
            first.push_datetime(*s.first);
            last.push_datetime(*s.last);
            days.push_integer(floor_days_between(*s.first, *s.last));
        } else {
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
