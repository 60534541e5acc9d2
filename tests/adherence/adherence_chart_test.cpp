#include "adherence/adherence_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "table_literal.h"

namespace rwd {
namespace {

const Cell kNone;

Table codes_with_pers(int n) {
    std::vector<std::vector<Cell>> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({i, 100 - i, 0.5, 0.5, 0.5});
    return table_of({"code", "pwp", "MPR", "PDC", "PDCc"}, rows);
}

TEST(AdherenceChart, CodesByPersWithBarsWhereThereIsAPdc) {
    const AdherenceSummary s = summarise_adherence(
        table_of({"code", "pwp", "MPR", "PDC", "PDCc"}, {
                                                            {"C", 50, 0.2, 0.3, 0.4},
                                                            {"A", 90, 0.2, kNone, 0.4},
                                                            {"B", 50, 0.2, 0.9, 0.4},
                                                            {kNone, 10, 1.0, 0.0, 1.0},
                                                        }));
    const AdherenceChart chart = adherence_chart(s.result_df, s.global_means);
    // Equal pers keep ascending code order; a code without PDC keeps its place.
    EXPECT_EQ(chart.codes, (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(chart.pdc_bars, (std::vector<std::optional<double>>{0.9, 0.3, std::nullopt}));
    EXPECT_EQ(chart.pers, (std::vector<double>{50, 50, 90}));
    EXPECT_DOUBLE_EQ(chart.average_lines.PDC, 0.4);  // over rows, the codeless one too
    EXPECT_DOUBLE_EQ(chart.average_lines.MPR, 0.4);
}

TEST(AdherenceChart, LabelsRotateBeyondTenCodes) {
    const std::vector<std::pair<int, bool>> cases = {{1, false}, {10, false}, {11, true}};
    for (const auto& [n, rotated] : cases) {
        const AdherenceSummary s = summarise_adherence(codes_with_pers(n));
        const AdherenceChart chart = adherence_chart(s.result_df, s.global_means);
        EXPECT_EQ(chart.codes.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(chart.rotate_labels, rotated) << n << " codes";
    }
}

TEST(AdherenceChart, ElevenTicksFromZeroToOne) {
    const std::vector<double> ticks = adherence_ticks();
    ASSERT_EQ(ticks.size(), 11u);
    EXPECT_DOUBLE_EQ(ticks.front(), 0.0);
    EXPECT_DOUBLE_EQ(ticks[3], 0.3);
    EXPECT_DOUBLE_EQ(ticks.back(), 1.0);
}

TEST(HighestPerColumn, EachPixelColumnTakesItsHighestBar) {
    const double nan = std::nan("");
    const std::vector<std::optional<double>> none_yet(3);
    const struct {
        std::vector<double> columns_of_keys, values;
        std::vector<std::optional<double>> expected;
    } cases[] = {
        // Several bars share a column; the highest stands for them.
        {{0.1, 0.9, 1.2, 2.5}, {0.8, 0.3, 0.4, 1.0}, {0.8, 0.4, 1.0}},
        // A column without a bar, or only with bars that have no value, draws nothing.
        {{0.5, 2.2}, {0.2, nan}, {0.2, std::nullopt, std::nullopt}},
        // Bars left or right of the plot count for no column.
        {{-0.5, 3.0, 1.0}, {0.9, 0.9, 0.1}, {std::nullopt, 0.1, std::nullopt}},
        {{}, {}, none_yet},
    };
    for (const auto& c : cases)
        EXPECT_EQ(highest_per_column(c.columns_of_keys, c.values, 3), c.expected)
            << c.columns_of_keys.size() << " bars";
}

}  // namespace
}  // namespace rwd
