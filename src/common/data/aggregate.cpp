/*
 * Computes one statistic per group of rows and returns a column with one cell for each group, in
 * group order. aggregate picks one of three routines: sums adds numbers up, chosen_rows finds the
 * row whose cell is the result, and counts only counts. Each of them reads the row numbers between
 * two neighbouring entries of groups.start, so the groups must be laid out as RowGroups says and
 * their rows must exist in the column. aggregate_column runs the same code over a single group of
 * all rows.
 */
#include "common/data/aggregate.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <numeric>
#include <string>

#include "common/data/error.h"
#include "common/data/key_index.h"
#include "common/data/value_ids.h"

namespace rwd {
namespace {

// Marks that no row has been chosen yet.
constexpr std::size_t kNoRow = SIZE_MAX;

// compare_cells, without building views for the common same-kind cases.
std::weak_ordering compare_rows(const Column& col, std::size_t a, std::size_t b) {
    const Kind ka = col.kind(a);
    if (ka == col.kind(b)) {
        switch (ka) {
            case Kind::Integer:
            case Kind::DateTime:
                return col.integer(a) <=> col.integer(b);
            case Kind::Text:
                // Equal ids settle the comparison without reading the texts. Texts with different
                // ids never come out equivalent here, so this relies on equal texts of one column
                // sharing an id.
                if (col.text_id(a) == col.text_id(b))
                    return std::weak_ordering::equivalent;
                return col.text(a).compare(col.text(b)) < 0 ? std::weak_ordering::less
                                                            : std::weak_ordering::greater;
            // The other kinds, and any pair of different kinds, go to compare_cells, which throws
            // when they have no order.
            default:
                break;
        }
    }
    return compare_cells(col.view(a), col.view(b));
}

// A sum of reals with Neumaier's compensation, so that a long column of
// dispensed quantities does not drift; infinities propagate as they would.
class RealSum {
  public:
    void add(double x) {
        // The compensation gathers what rounding drops from each addition, taken from the smaller
        // operand. Adding 1e16, 1 and -1e16 leaves sum_ at 0 and compensation_ at 1, so value() is
        // 1 where a plain sum gives 0.
        const double t = sum_ + x;
        // Once the sum is infinite or NaN, the correction would itself become NaN, so it is
        // neither updated here nor added in value().
        if (std::isfinite(t)) {
            compensation_ += std::fabs(sum_) >= std::fabs(x) ? (sum_ - t) + x : (x - t) + sum_;
        }
        sum_ = t;
    }
    double value() const { return std::isfinite(sum_) ? sum_ + compensation_ : sum_; }

  private:
    double sum_ = 0.0;
    double compensation_ = 0.0;
};

// The running sum of one group. Integers stay apart from reals so that they add up exactly, and
// `is_real` records whether the result must be a real.
struct NumberSum {
    std::int64_t integer = 0;
    RealSum real;
    bool is_real = false;
    std::int64_t count = 0;

    double total() const {
        // Works on a copy, so the integer part joins through the same compensation without
        // changing the running sum.
        RealSum all = real;
        all.add(static_cast<double>(integer));
        return all.value();
    }
};

// Builds the message for a cell that cannot be added, with its text and kind; the column is named
// only when the caller gave a name.
std::string not_a_number(const Column& values, std::size_t r, Aggregate op,
                         std::string_view column_name) {
    std::string what = op == Aggregate::Sum ? "la somma" : "la media";
    if (!column_name.empty())
        what += " della colonna '" + std::string(column_name) + "'";
    return "impossibile calcolare " + what + ": il valore '" + cell_text(values.cell(r)) + "' (" +
           std::string(kind_name(values.kind(r))) + ") non è un numero";
}

Column sums(const Column& values, Aggregate op, const RowGroups& groups,
            std::string_view column_name) {
    Column out(values.pool());
    out.reserve(groups.count());
    for (std::size_t g = 0; g < groups.count(); ++g) {
        NumberSum s;
        for (std::size_t i = groups.start[g]; i < groups.start[g + 1]; ++i) {
            const std::size_t r = groups.rows[i];
            switch (values.kind(r)) {
                case Kind::Missing:
                    // Goes on to the next row, past the ++s.count below, so a missing cell does
                    // not weigh on the mean.
                    continue;
                case Kind::Integer:
                case Kind::Boolean: {
                    const std::int64_t v = values.integer(r);
                    std::int64_t total;
                    // On overflow s.integer still holds the old sum, so both operands move to the
                    // real part and the integer part starts again from 0. Later integers then add
                    // up exactly once more, until total() joins the two parts.
                    if (__builtin_add_overflow(s.integer, v, &total)) {
                        // Past 64 bits the total goes on as a real.
                        s.real.add(static_cast<double>(s.integer));
                        s.real.add(static_cast<double>(v));
                        s.integer = 0;
                        s.is_real = true;
                    } else {
                        s.integer = total;
                    }
                    break;
                }
                case Kind::Real:
                    s.real.add(values.real(r));
                    s.is_real = true;
                    break;
                default:
                    throw Error(not_a_number(values, r, op, column_name));
            }
            ++s.count;
        }
        // An empty group has the integer sum 0, but its mean is missing, as there is no count to
        // divide by.
        if (op == Aggregate::Sum) {
            if (s.is_real) {
                out.push_real(s.total());
            } else {
                out.push_integer(s.integer);
            }
        } else if (s.count == 0) {
            out.push_missing();
        } else {
            out.push_real(s.total() / static_cast<double>(s.count));
        }
    }
    return out;
}

// Min, Max and First: the row that holds each group's result.
Column chosen_rows(const Column& values, Aggregate op, const RowGroups& groups) {
    Column out(values.pool());
    out.reserve(groups.count());
    for (std::size_t g = 0; g < groups.count(); ++g) {
        std::size_t best = kNoRow;
        for (std::size_t i = groups.start[g]; i < groups.start[g + 1]; ++i) {
            const std::size_t r = groups.rows[i];
            if (values.is_missing(r))
                continue;
            // The comparisons are strict, so the earliest row wins a tie: the maximum of 2
            // followed by 2.0 stays the integer 2. Missing cells are passed over before this point
            // and never reach compare_rows.
            if (best == kNoRow) {
                best = r;
                if (op == Aggregate::First)
                    break;
            } else if (op == Aggregate::Max ? compare_rows(values, r, best) > 0
                                            : compare_rows(values, r, best) < 0) {
                best = r;
            }
        }
        if (best == kNoRow) {
            out.push_missing();
        } else {
            // Copies the cell itself rather than a computed value, so the result keeps its kind.
            out.push_from(values, best);
        }
    }
    return out;
}

Column counts(const Column& values, Aggregate op, const RowGroups& groups) {
    // The ids are worked out only for DistinctCount; the other two counts leave counted_in empty
    // and never read it.
    const ValueIds ids = op == Aggregate::DistinctCount ? value_ids(values) : ValueIds{};
    // The last group that counted each value: one pass, however big the groups.
    std::vector<std::size_t> counted_in(ids.count(), groups.count());
    Column out(values.pool());
    out.reserve(groups.count());
    for (std::size_t g = 0; g < groups.count(); ++g) {
        const std::size_t from = groups.start[g];
        const std::size_t to = groups.start[g + 1];
        std::size_t n = 0;
        if (op == Aggregate::Size) {
            n = to - from;
        } else if (op == Aggregate::Count) {
            for (std::size_t i = from; i < to; ++i)
                n += values.is_missing(groups.rows[i]) ? 0 : 1;
        } else {
            // With ids 4, 7, 4 in group 0 the count is 2. In group 1 id 4 counts afresh, since
            // counted_in[4] is 0 and not 1, so nothing needs clearing between groups. The starting
            // value groups.count() matches no group, and rows without an id are skipped before the
            // lookup.
            for (std::size_t i = from; i < to; ++i) {
                const std::uint32_t id = ids.of_row[groups.rows[i]];
                if (id != KeyIndex::kNone && counted_in[id] != g) {
                    counted_in[id] = g;
                    ++n;
                }
            }
        }
        out.push_integer(static_cast<std::int64_t>(n));
    }
    return out;
}

}  // namespace

Column aggregate(const Column& values, Aggregate op, const RowGroups& groups,
                 std::string_view column_name) {
    switch (op) {
        case Aggregate::Sum:
        case Aggregate::Mean:
            return sums(values, op, groups, column_name);
        case Aggregate::Min:
        case Aggregate::Max:
        case Aggregate::First:
            return chosen_rows(values, op, groups);
        case Aggregate::DistinctCount:
        case Aggregate::Count:
        case Aggregate::Size:
            return counts(values, op, groups);
    }
    // Reached only by a value outside the enumeration.
    throw Error("statistica sconosciuta");
}

Cell aggregate_column(const Column& values, Aggregate op, std::string_view column_name) {
    RowGroups all;
    all.rows.resize(values.size());
    std::iota(all.rows.begin(), all.rows.end(), std::size_t{0});
    // `start` already holds 0, so this closes one group over all rows. An empty column still makes
    // one empty group, so there is always a cell 0 to return.
    all.start.push_back(values.size());
    return aggregate(values, op, all, column_name).cell(0);
}

}  // namespace rwd
