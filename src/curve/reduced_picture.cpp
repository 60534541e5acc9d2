/*
 * Builds a pixel-resolution picture of the enrollment chart and answers pointer queries from it.
 * reduced_picture first assigns patients to pixel columns, then paints each column, and lastly
 * merges the gap marks per cell. ColumnCoverage and ColumnMarks are scratch buffers, filled for
 * one column of pixels or cells and emptied by flush before the next. reduced_annotation reads the
 * finished colours and column_first, so it needs the chart that the picture was made from.
 */
#include "curve/reduced_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "curve/chart_ticks.h"
#include "curve/curve_texts.h"

namespace rwd {
namespace {

// In ColumnMarks, a cell without a mark yet. In Touched, a top greater than any row, so that
// std::min replaces it and an unused colour shows as top > bottom.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// chart_days, inlined for the pass over millions of dates.
double days(DateTime t) {
    return static_cast<double>(t.micros()) / static_cast<double>(DateTime::kMicrosPerDay);
}

// Coverage counts of one column per palette number, as differences along the rows: a
// segment costs two updates however many rows it covers.
class ColumnCoverage {
  public:
    explicit ColumnCoverage(std::size_t rows)
        : rows_(rows), counts_(kTableau20.size() * (rows + 1), 0) {}

    // Needs top <= bottom < rows. For rows 2 to 4, counts[2] goes up and counts[5] down, so the
    // running sum in flush is positive on 2, 3 and 4. The extra entry per colour takes the
    // decrement when bottom is the last row.
    void add(std::uint8_t colour, std::size_t top, std::size_t bottom) {
        std::int32_t* counts = &counts_[colour * (rows_ + 1)];
        ++counts[top];
        --counts[bottom + 1];
        Touched& t = touched_[colour];
        t.top = std::min(t.top, top);
        t.bottom = std::max(t.bottom, bottom + 1);
    }

    // Writes the colours of column c, higher palette numbers over lower, and clears.
    void flush(std::vector<std::uint8_t>& colours, std::size_t columns, std::size_t c) {
        for (std::size_t colour = 0; colour < kTableau20.size(); ++colour) {
            Touched& t = touched_[colour];
            if (t.top > t.bottom)
                continue;
            std::int32_t* counts = &counts_[colour * (rows_ + 1)];
            std::int32_t covering = 0;
            // t.bottom is one past the lowest covered row. The sum is back to 0 there, so nothing
            // is written below the picture even when t.bottom equals rows_.
            for (std::size_t r = t.top; r <= t.bottom; ++r) {
                covering += counts[r];
                counts[r] = 0;
                if (covering > 0)
                    colours[r * columns + c] = static_cast<std::uint8_t>(colour);
            }
            t = Touched{};
        }
    }

  private:
    struct Touched {
        std::size_t top = kNone;
        std::size_t bottom = 0;
    };
    std::size_t rows_;
    std::vector<std::int32_t> counts_;
    std::array<Touched, kTableau20.size()> touched_{};
};

// The gap marks of a column merged per pixel, keeping the longest gap.
class ColumnMarks {
  public:
    explicit ColumnMarks(std::size_t rows) : best_(rows, kNone) {}

    // Here row counts cells, not pixels. best_ holds an index into marks_, so a longer gap
    // replaces its mark in place and rows_ lists each used cell once. Among equal gaps the one
    // added first stays.
    void add(std::size_t row, std::size_t position, std::size_t end, std::int64_t gap) {
        std::size_t& best = best_[row];
        if (best == kNone) {
            best = marks_.size();
            marks_.push_back({position, end, gap});
            rows_.push_back(row);
        } else if (gap > marks_[best].gap) {
            marks_[best] = {position, end, gap};
        }
    }

    void flush(const EnrollmentChart& chart, std::vector<GapMark>& out) {
        for (const Mark& m : marks_)
            out.push_back(gap_mark(chart, m.position, m.end));
        for (const std::size_t r : rows_)
            best_[r] = kNone;
        marks_.clear();
        rows_.clear();
    }

  private:
    struct Mark {
        std::size_t position;
        std::size_t end;
        std::int64_t gap;  // microseconds: the longest gap has the largest excess
    };
    std::vector<std::size_t> best_;
    std::vector<Mark> marks_;
    std::vector<std::size_t> rows_;
};

}  // namespace

ReducedPicture reduced_picture(const EnrollmentChart& chart, const PlotView& view,
                               std::size_t mark_cell) {
    const Timelines& lines = chart.timelines;
    ReducedPicture out;
    out.view = view;
    out.colours.assign(view.columns * view.rows, kNoSegment);
    out.column_first.assign(view.columns + 1, 0);
    // Written as negations, the range tests also turn away NaN bounds. The picture then has no
    // segment, and its columns hold no patients.
    if (view.columns == 0 || view.rows == 0 || !(view.x.hi > view.x.lo) || !(view.y.hi > view.y.lo))
        return out;
    const PixelScale scale(view);
    const PositionRange shown = positions_in_view(view, lines.patients());

    // The patients of each column; a position on the right edge belongs to none.
    std::size_t p = shown.from;
    // With 4 columns over x from 0 to 8, positions 0 and 1 fall in column 0, so column_first
    // begins 0, 2, 4. A column without patients gets the same start as the next one.
    for (std::size_t c = 0; c < view.columns; ++c) {
        out.column_first[c] = p;
        while (p < shown.to && scale.column(static_cast<double>(p)) <= static_cast<double>(c))
            ++p;
    }
    out.column_first[view.columns] = p;

    ColumnCoverage coverage(view.rows);
    for (std::size_t c = 0; c < view.columns; ++c) {
        // The dates of position q are entries first[q] to first[q + 1] - 1, so equal bounds here
        // mean that no patient of the column has a date.
        const std::size_t first = lines.first[out.column_first[c]];
        const std::size_t end = lines.first[out.column_first[c + 1]];
        if (first == end)
            continue;
        double latest_start = -std::numeric_limits<double>::infinity();
        for (std::size_t q = out.column_first[c]; q < out.column_first[c + 1]; ++q) {
            if (lines.first[q] < lines.first[q + 1])
                latest_start = std::max(latest_start, chart_days(lines.dates[lines.first[q]]));
        }
        // Lead-ins go in before the coverage is flushed, so that segments overwrite them. The test
        // is on dates because clamped_row would squeeze a lead-in wholly outside the view onto an
        // edge row.
        if (latest_start >= view.y.lo && chart.date_range.lo <= view.y.hi) {
            for (std::size_t r = scale.clamped_row(latest_start);
                 r <= scale.clamped_row(chart.date_range.lo); ++r)
                out.colours[r * view.columns + c] = kLeadIn;
        }
        for (std::size_t q = out.column_first[c]; q < out.column_first[c + 1]; ++q) {
            const std::size_t last = lines.first[q + 1];
            std::size_t k = lines.first[q];
            if (k == last)
                continue;
            // Each date converted once: the end of one segment starts the next.
            double lo = days(lines.dates[k]);
            std::size_t lo_row = scale.clamped_row(lo);
            for (; k + 1 < last; ++k) {
                const double hi = days(lines.dates[k + 1]);
                const std::size_t hi_row = scale.clamped_row(hi);
                // The same goes for segments: one wholly above or below the view must not paint
                // the edge row. Rows count downwards, so the later date hi gives the top row.
                if (hi >= view.y.lo && lo <= view.y.hi)
                    coverage.add(lines.colours[k], hi_row, lo_row);
                lo = hi;
                lo_row = hi_row;
            }
        }
        coverage.flush(out.colours, view.columns, c);
    }

    const std::size_t cell = std::max<std::size_t>(1, mark_cell);
    // The extra cell takes the rows left over at the bottom: 10 rows in cells of 4 make 3 cells,
    // with rows 8 and 9 in cell 2.
    ColumnMarks marks(view.rows / cell + 1);
    // gap_ends holds ascending indexes into lines.dates, each the later date of a gap. The search
    // can therefore start at the first patient in view, and past_marks stops it before patients
    // beyond the last column.
    auto gap =
        std::lower_bound(chart.gap_ends.begin(), chart.gap_ends.end(), lines.first[shown.from]);
    const std::size_t past_marks = lines.first[out.column_first[view.columns]];
    std::size_t column = 0;
    p = shown.from;
    for (; gap != chart.gap_ends.end() && *gap < past_marks; ++gap) {
        while (lines.first[p + 1] <= *gap)
            ++p;
        // Moves one column at a time so that no cell boundary is passed without a flush: with
        // cells of 4, columns 0 to 3 share their marks and reaching column 4 writes them out. The
        // past_marks limit keeps p below the last entry of column_first, which ends this walk in
        // range.
        while (out.column_first[column + 1] <= p) {
            ++column;
            if (column % cell == 0)
                marks.flush(chart, out.gap_marks);
        }
        const double row = scale.row(chart_days(lines.dates[*gap]) + kCrossAboveEnd);
        if (row < 0 || row >= static_cast<double>(view.rows))
            continue;
        marks.add(static_cast<std::size_t>(row) / cell, p, *gap,
                  lines.dates[*gap].micros() - lines.dates[*gap - 1].micros());
    }
    // The loop flushes only on entering a new cell, so the last one is still pending.
    marks.flush(chart, out.gap_marks);
    // Stable: among equal gaps the leftmost, then the highest, comes first.
    std::stable_sort(
        out.gap_marks.begin(), out.gap_marks.end(),
        [](const GapMark& a, const GapMark& b) { return a.excess_days > b.excess_days; });
    return out;
}

std::optional<std::string> reduced_annotation(const EnrollmentChart& chart,
                                              const ReducedPicture& picture, double x, double y,
                                              std::size_t reach) {
    const PlotView& view = picture.view;
    if (picture.colours.empty())
        return std::nullopt;
    const PixelScale scale(view);
    const double column = scale.column(x);
    const double row = scale.row(y);
    if (!(column >= 0 && column < static_cast<double>(view.columns) && row >= 0 &&
          row < static_cast<double>(view.rows)))
        return std::nullopt;
    const auto c = static_cast<std::size_t>(column);
    const auto r = static_cast<std::size_t>(row);
    const std::size_t from = picture.column_first[c];
    const std::size_t to = picture.column_first[c + 1];
    if (from == to)
        return std::nullopt;
    // Taking the smaller value keeps the unsigned subtraction from wrapping: r = 2 with a reach of
    // 4 gives top 0.
    const std::size_t top = r - std::min(r, reach);
    const std::size_t bottom = std::min(view.rows - 1, r + reach);
    for (std::size_t k = top; k <= bottom; ++k) {
        // One covered pixel is enough. The picture does not record whose segment it is, so the
        // text is built from the column's first and last codes and its patient count.
        if (picture.has_segment(c, k))
            return reduced_hover_text(chart.codes[from], chart.codes[to - 1], to - from);
    }
    return std::nullopt;
}

}  // namespace rwd
