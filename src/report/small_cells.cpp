/*
 * Decides how counts of people are printed when small ones must stay hidden. protect_line picks a
 * CountShown for each count of a line, text turns that choice into the printed cell, and hides_any
 * tells whether the line lost a figure.
 */
#include "report/small_cells.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace rwd {

std::string SmallCells::count_text(std::int64_t count) const {
    return is_small(count) ? fmt::format("<{}", k_) : fmt::format("{}", count);
}

std::string SmallCells::text(std::int64_t count, CountShown shown) const {
    switch (shown) {
        case CountShown::Exact:
            return fmt::format("{}", count);
        case CountShown::Small:
            return fmt::format("<{}", k_);
        case CountShown::Protecting:
            return kHiddenFigure;
    }
    return kHiddenFigure;
}

std::string SmallCells::note() const {
    return fmt::format("celle < {} nascoste", k_);
}

// With k 5, {12, 3, 7} has one small count, so the 7 is hidden too and the line reads 12, "<5",
// "—"; with 7 shown, the total less 12 and 7 would give the 3. Two or more small counts need no
// further hiding, and {3, 0, 0} has no other count to hide.
std::vector<CountShown> SmallCells::protect_line(std::span<const std::int64_t> counts) const {
    std::vector<CountShown> shown(counts.size(), CountShown::Exact);
    std::size_t hidden = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (is_small(counts[i])) {
            shown[i] = CountShown::Small;
            ++hidden;
        }
    }
    if (hidden != 1)
        return shown;
    // The smallest count still shown that would give the hidden one away.
    std::optional<std::size_t> next;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // The strict comparison keeps the first of equal counts, so the same line is hidden the
        // same way each time.
        if (shown[i] == CountShown::Exact && counts[i] > 0 && (!next || counts[i] < counts[*next]))
            next = i;
    }
    if (next)
        shown[*next] = CountShown::Protecting;
    return shown;
}

bool hides_any(const std::vector<CountShown>& shown) {
    return std::any_of(shown.begin(), shown.end(),
                       [](CountShown s) { return s != CountShown::Exact; });
}

}  // namespace rwd
