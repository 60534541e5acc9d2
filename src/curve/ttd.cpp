/*
 * Turns a table of each patient's first and last dispensing into treatment durations in months,
 * then into closed and open counts at the fixed month marks. compute_ttd checks the closing date,
 * appends four columns to its own copy of the table and hands that copy to ttd_marks, which finds
 * three of them by name. write_xkm looks up two of the same columns, so both need a table that
 * compute_ttd has completed.
 */
#include "curve/ttd.h"

#include <cstdint>

#include "common/data/closing_date.h"
#include "common/data/error.h"
#include "common/data/table_file.h"
#include "curve/ttd_columns.h"

namespace rwd {
namespace {

constexpr std::uint32_t kYellow = 0xFFFF00;

// An empty result from plus_days becomes an Error whose text starts with what, so the message
// names the date that failed. The days may be negative, as for the gap.
DateTime shifted(DateTime date, double days, const char* what) {
    const std::optional<DateTime> moved = date.plus_days(days);
    if (!moved)
        throw Error(std::string(what) + " fuori dal calendario (anni 1-9999)");
    return *moved;
}

}  // namespace

DateTime punto_xkm(const TtdInputs& inputs) {
    return shifted(inputs.dchius, -static_cast<double>(inputs.gapTTD), "Punto xKM");
}

std::optional<std::string> ttd_closing_date_refusal(const Table& agg_df, DateTime dchius) {
    const Column& first = agg_df.column(ttd_columns::dminT);
    // Stays empty when no row has a first dispensing, and is passed on that way.
    std::optional<DateTime> earliest;
    for (std::size_t r = 0; r < agg_df.row_count(); ++r) {
        if (!first.is_missing(r) && (!earliest || first.datetime(r) < *earliest))
            earliest = first.datetime(r);
    }
    return closing_date_refusal(dchius, earliest);
}

TtdRun compute_ttd(const Table& agg_df, const TtdInputs& inputs) {
    if (const auto refusal = ttd_closing_date_refusal(agg_df, inputs.dchius))
        throw Error(*refusal);
    TtdRun run{punto_xkm(inputs), agg_df, {}};
    // Refers to the copy inside run, so columns added through it are returned to the caller and
    // agg_df stays as it was.
    Table& out = run.df_calc;
    const Column& first = agg_df.column(ttd_columns::dminT);
    const Column& last = agg_df.column(ttd_columns::dmaxT);
    Column extended = out.new_column(), duration = out.new_column(), follow_up = out.new_column(),
           flag = out.new_column();
    for (std::size_t r = 0; r < agg_df.row_count(); ++r) {
        // Each of the four columns gets one cell per row, here a missing one, so that they stay
        // level with the table's rows.
        if (first.is_missing(r) || last.is_missing(r)) {
            extended.push_missing();
            duration.push_missing();
            follow_up.push_missing();
            flag.push_missing();
            continue;
        }
        const DateTime dmin = first.datetime(r);
        const DateTime dmaxTc = shifted(last.datetime(r), inputs.mciclo, ttd_columns::dmaxTc);
        extended.push_datetime(dmaxTc);
        // Whole days are divided, not calendar months counted: 91 days give 2.99 and fall below
        // the 3 month mark, 92 give 3.02 and pass it.
        duration.push_real(static_cast<double>(floor_days_between(dmin, dmaxTc)) /
                           kTtdDaysPerMonth);
        follow_up.push_real(static_cast<double>(floor_days_between(dmin, inputs.dchius)) /
                            kTtdDaysPerMonth);
        // With a close on 31 December and a gap of 60, puntoxKM is 1 November: a dmaxTc on that
        // day gives 1, one on 2 November gives 0.
        flag.push_integer(dmaxTc > run.puntoxKM ? 0 : 1);
    }
    out.add_column(Cell(ttd_columns::dmaxTc), std::move(extended));
    out.add_column(Cell(ttd_columns::durata_mesi), std::move(duration));
    out.add_column(Cell(ttd_columns::fup), std::move(follow_up));
    out.add_column(Cell(ttd_columns::xKM), std::move(flag));
    run.results_df = ttd_marks(out);
    return run;
}

Table ttd_marks(const Table& df_calc) {
    const Column& duration = df_calc.column(ttd_columns::durata_mesi);
    const Column& follow_up = df_calc.column(ttd_columns::fup);
    const Column& flag = df_calc.column(ttd_columns::xKM);
    Table marks;
    Column mese = marks.new_column(), totale = marks.new_column(), chiusi = marks.new_column(),
           pct_chiusi = marks.new_column(), pct_aperti = marks.new_column();
    for (const int month : MONTH_THRESHOLDS) {
        std::int64_t entered = 0;
        std::int64_t closed = 0;
        for (std::size_t r = 0; r < df_calc.row_count(); ++r) {
            // Missing is tested before the value is read. A row that compute_ttd left without fup
            // also lacks durata_mesi and xKM, so the reads below rely on this skip.
            if (follow_up.is_missing(r) || follow_up.real(r) < month)
                continue;
            ++entered;
            // A patient with fup 14, duration 5.2 and flag 1 is entered but not closed at 3,
            // closed at 6 and 12, and left out from 24 on.
            if (duration.real(r) < month && flag.integer(r) == 1)
                ++closed;
        }
        // A mark nobody reached gets 0 closed and therefore 100 open, without dividing by zero.
        const double pct =
            entered > 0 ? static_cast<double>(closed) / static_cast<double>(entered) * 100 : 0.0;
        mese.push_integer(month);
        totale.push_integer(entered);
        chiusi.push_integer(closed);
        pct_chiusi.push_real(pct);
        pct_aperti.push_real(100 - pct);
    }
    marks.add_column(Cell(ttd_columns::Mese), std::move(mese));
    marks.add_column(Cell(ttd_columns::Totale), std::move(totale));
    marks.add_column(Cell(ttd_columns::Chiusi), std::move(chiusi));
    marks.add_column(Cell(ttd_columns::Pct_Chiusi), std::move(pct_chiusi));
    marks.add_column(Cell(ttd_columns::Pct_Aperti), std::move(pct_aperti));
    return marks;
}

void write_xkm(const std::string& path, const Table& df_calc) {
    const CellStyle marked{kYellow, true};
    SheetToWrite sheet{"xKaplanM", df_calc};
    for (const char* name : {ttd_columns::durata_mesi, ttd_columns::xKM}) {
        const std::size_t c = df_calc.index_of(name);
        sheet.header_styles[c] = marked;
        for (std::size_t r = 0; r < df_calc.row_count(); ++r)
            sheet.styles[{r, c}] = marked;
    }
    write_table_file(path, {sheet});
}

}  // namespace rwd
