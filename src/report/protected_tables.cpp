/*
 * Applies the small-cell rule to the tables and counts that are shown. Counts that add up to a
 * total go through protect_line together, since one could otherwise be worked out by subtraction;
 * a total or a lone count is tested on its own. The table functions start from a full copy,
 * replace the cells that can't be shown and blank the figures derived from them. km_stop_time sets
 * where the survival figures end, for the median as well as for the curve and the marks.
 */
#include "report/protected_tables.h"

#include "curve/ttd_columns.h"

namespace rwd {
namespace {

Cell hidden_cell() {
    return Cell(std::string(kHiddenFigure));
}

// An absent time is never past the stop, so a median that isn't reached isn't hidden on this
// ground. A time equal to the stop counts as past.
bool past(const std::optional<double>& time, const std::optional<double>& stop) {
    return time && stop && *time >= *stop;
}

// Sets every cell of the named columns from `first` on in `row` to "—".
void hide_from(Table& table, std::size_t row, std::size_t first) {
    for (std::size_t c = first; c < table.column_count(); ++c)
        table.column(c).set(row, hidden_cell());
}

}  // namespace

// An exact count stays a number in the table while a protected one becomes text, so a single
// column can hold both kinds, and callers can tell them apart by the cell's kind.
Cell count_cell(std::int64_t count, CountShown shown, const SmallCells& rule) {
    return shown == CountShown::Exact ? Cell(count) : Cell(rule.text(count, shown));
}

Cell count_cell(std::int64_t count, const SmallCells& rule) {
    // For a count that stands alone: only its own size matters, with no other part to protect.
    return count_cell(count, rule.is_small(count) ? CountShown::Small : CountShown::Exact, rule);
}

std::array<Cell, 4> km_counts_shown(const KaplanMeier& km, const SmallCells& rule) {
    // The order of the parts fixes that of the answers: shown[0] is for events and shown[1] for
    // censored. Excluded patients are not part of n and are tested separately.
    const std::int64_t parts[] = {km.events, km.censored};
    const std::vector<CountShown> shown = rule.protect_line(parts);
    return {count_cell(km.n, rule), count_cell(km.events, shown[0], rule),
            count_cell(km.censored, shown[1], rule), count_cell(km.excluded, rule)};
}

std::array<bool, 3> km_median_hidden(const KaplanMeier& km, const SmallCells& rule) {
    // Too few patients overall hides all three values, wherever the stop falls.
    const bool none = rule.is_small(km.n);
    const std::optional<double> stop = km_stop_time(km, rule);
    return {none || past(km.median.months, stop), none || past(km.median.lower, stop),
            none || past(km.median.upper, stop)};
}

MarkShown ttd_mark_shown(std::int64_t totale, std::int64_t chiusi, const SmallCells& rule) {
    // Closed and still open patients make up the total, so the pair is judged as one line.
    const std::int64_t parts[] = {chiusi, totale - chiusi};
    const std::vector<CountShown> shown = rule.protect_line(parts);
    MarkShown mark{rule.count_text(totale), rule.text(chiusi, shown[0]),
                   shown[0] == CountShown::Exact, false};
    mark.hides_detail = rule.is_small(totale) || hides_any(shown);
    // An exact closed count is also withdrawn when the total or the open part is hidden. With 20
    // in total and 2 open, an exact 18 would give the 2 away. A count of zero stays as it is.
    if (mark.hides_detail && shown[0] == CountShown::Exact && chiusi > 0) {
        mark.chiusi = kHiddenFigure;
        mark.chiusi_exact = false;
    }
    return mark;
}

std::optional<double> km_stop_time(const KaplanMeier& km, const SmallCells& rule) {
    // The first match is the answer, which relies on the curve being in time order. With a
    // threshold of 5 and 12, 7 and 4 at risk at months 0, 3 and 8, the stop is 8.
    for (const KmStep& step : km.curve) {
        if (step.at_risk < rule.threshold())
            return step.time;
    }
    return std::nullopt;
}

Table protected_ttd_marks(const Table& results_df, const SmallCells& rule) {
    namespace col = ttd_columns;
    Table table = results_df;
    const std::size_t totale = table.index_of(col::Totale);
    const std::size_t chiusi = table.index_of(col::Chiusi);
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        // Counts are read from the untouched input, not from the copy, whose cells may become
        // text.
        const std::int64_t t = results_df.column(totale).integer(r);
        const std::int64_t c = results_df.column(chiusi).integer(r);
        const MarkShown mark = ttd_mark_shown(t, c, rule);
        // A row with nothing to hide keeps its original cells, percentages included.
        if (!mark.hides_detail)
            continue;
        table.column(totale).set(r, count_cell(t, rule));
        table.column(chiusi).set(r, mark.chiusi_exact ? Cell(c) : Cell(mark.chiusi));
        // Either percentage, combined with a visible count, would let the hidden one be worked
        // out, so both go.
        table.column(col::Pct_Chiusi).set(r, hidden_cell());
        table.column(col::Pct_Aperti).set(r, hidden_cell());
    }
    return table;
}

// time, at_risk, events, censored, survival, lower, upper
Table protected_km_curve(const KaplanMeier& km, const SmallCells& rule) {
    Table table = km_curve_table(km);
    const std::optional<double> stop = km_stop_time(km, rule);
    // Row r of the table must be step r of the curve, and the cells are addressed by position: a
    // change in the column order of km_curve_table has to be repeated here.
    for (std::size_t r = 0; r < km.curve.size(); ++r) {
        const KmStep& step = km.curve[r];
        table.column(1).set(r, count_cell(step.at_risk, rule));
        table.column(2).set(r, count_cell(step.events, rule));
        table.column(3).set(r, count_cell(step.censored, rule));
        // The counts stay under their own rule even past the stop; only survival and its limits,
        // from column 4 on, are blanked.
        if (stop && step.time >= *stop)
            hide_from(table, r, 4);
    }
    return table;
}

// month, at_risk, events_cum, survival, lower, upper
Table protected_km_marks(const KaplanMeier& km, const SmallCells& rule) {
    Table table = km_marks_table(km);
    const std::optional<double> stop = km_stop_time(km, rule);
    for (std::size_t r = 0; r < km.marks.size(); ++r) {
        const KmMark& mark = km.marks[r];
        table.column(1).set(r, count_cell(mark.at_risk, rule));
        table.column(2).set(r, count_cell(mark.events_cum, rule));
        // Unlike the curve table, this one also blanks every row when the whole estimate has too
        // few patients.
        if (rule.is_small(km.n) || (stop && mark.month >= *stop))
            hide_from(table, r, 3);
    }
    return table;
}

// gap, n, events, median, lower, upper, s6, s12, s24
Table protected_sweep(const std::vector<SweepRow>& sweep, const SmallCells& rule) {
    Table table = sweep_table(sweep);
    for (std::size_t r = 0; r < sweep.size(); ++r) {
        const SweepRow& row = sweep[r];
        const std::int64_t parts[] = {row.events, row.n - row.events};
        const std::vector<CountShown> shown = rule.protect_line(parts);
        // Rows that are neither small nor split into a small part are left alone, median and
        // survival included.
        if (!rule.is_small(row.n) && !hides_any(shown))
            continue;
        table.column(1).set(r, count_cell(row.n, rule));
        table.column(2).set(r, count_cell(row.events, shown[0], rule));
        hide_from(table, r, 3);
    }
    return table;
}

// anno, Totali, Incidenti, Prevalenti
Table protected_yearly_cases(const Table& df_casi_annuali, const SmallCells& rule) {
    Table table = df_casi_annuali;
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        const std::int64_t total = df_casi_annuali.column(1).integer(r);
        // Incident and prevalent cases are the two parts of the year's total and are protected as
        // a pair.
        const std::int64_t parts[] = {df_casi_annuali.column(2).integer(r),
                                      df_casi_annuali.column(3).integer(r)};
        const std::vector<CountShown> shown = rule.protect_line(parts);
        table.column(1).set(r, count_cell(total, rule));
        table.column(2).set(r, count_cell(parts[0], shown[0], rule));
        table.column(3).set(r, count_cell(parts[1], shown[1], rule));
    }
    return table;
}

SexShown sex_shown(std::int64_t nr_tratt, std::int64_t nr_f, std::int64_t nr_m,
                   const SmallCells& rule) {
    // The others are what remains after F and M: 100 treated with 60 F and 38 M leaves 2. The
    // third part makes the line add up to the total, so a small remainder counts too.
    const std::int64_t parts[] = {nr_f, nr_m, nr_tratt - nr_f - nr_m};
    return {rule.protect_line(parts), rule.is_small(nr_tratt)};
}

}  // namespace rwd
