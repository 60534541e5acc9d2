#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rwd {

// The threshold a report starts with; 0 turns the rule off.
inline constexpr int kDefaultMinCell = 5;

// What stands for a figure computed from a hidden count, and for a count hidden only so that
// another cannot be recovered by subtraction (it is not below the threshold, so "<K" would
// be untrue).
inline constexpr const char* kHiddenFigure = "—";

// How one count of people is shown.
enum class CountShown {
    Exact,
    Small,       // 1 to K-1: "<K"
    Protecting,  // hidden beside a small one of its line: "—"
};

// The small-cell rule with threshold `k` ("Soglia celle piccole").
class SmallCells {
  public:
    explicit SmallCells(int k = kDefaultMinCell) : k_(k < 0 ? 0 : k) {}

    int threshold() const { return k_; }
    // A count from 1 to K-1; 0 stays 0 and nothing is small when the rule is off.
    bool is_small(std::int64_t count) const { return k_ > 0 && count > 0 && count < k_; }
    // The count, or "<K" when it is small.
    std::string count_text(std::int64_t count) const;
    std::string text(std::int64_t count, CountShown shown) const;
    // "celle < K nascoste", the note of every page that hides something.
    std::string note() const;

    // The counts of a line (a row or a column) whose total is shown: each small count is
    // hidden and, when exactly one is, the smallest other count above 0 too. A line that is
    // all small or zero needs nothing more, since its total is itself small.
    std::vector<CountShown> protect_line(std::span<const std::int64_t> counts) const;

  private:
    int k_;
};

// Whether any count of a line is hidden.
bool hides_any(const std::vector<CountShown>& shown);

}  // namespace rwd
