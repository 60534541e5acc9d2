#include "adherence/adherence_chart.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace rwd
