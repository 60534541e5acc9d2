/*
 * Tests the StatsDirect launcher against fake exists and start callbacks, so no disk or process is
 * needed for it, and checks the logo scaling against a table of sizes.
 */
#include "suite/stats_direct.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "suite/logo.h"

namespace rwd {
namespace {

using ::testing::ElementsAre;

TEST(StatsDirect, OnlyTheFirstExistingPathIsTried) {
    std::vector<std::string> looked, started;
    // The list is captured by value because the returned lambda outlives this call's parameter.
    const auto exists_from = [&](std::vector<std::string> present) {
        return [&looked, present](const std::string& p) {
            looked.push_back(p);
            return std::find(present.begin(), present.end(), p) != present.end();
        };
    };
    // A returned string is the error text; nullopt means the start succeeded.
    const auto start_failing = [&](const std::string& p) -> std::optional<std::string> {
        started.push_back(p);
        return "accesso negato";
    };
    const auto start_ok = [&](const std::string& p) -> std::optional<std::string> {
        started.push_back(p);
        return std::nullopt;
    };

    // "b" exists too, yet is neither looked up nor started: a failed start ends the search.
    auto outcome = start_stats_direct({"a", "b"}, exists_from({"a", "b"}), start_failing);
    EXPECT_EQ(outcome.kind, StatsDirectOutcome::Kind::StartFailed);
    EXPECT_EQ(outcome.error, "accesso negato");
    EXPECT_THAT(looked, ElementsAre("a"));
    EXPECT_THAT(started, ElementsAre("a"));

    // ElementsAre matches the whole vector, so a leftover "a" would fail the next check.
    looked.clear(), started.clear();
    outcome = start_stats_direct({"a", "b"}, exists_from({"b"}), start_ok);
    EXPECT_EQ(outcome.kind, StatsDirectOutcome::Kind::Started);
    EXPECT_THAT(started, ElementsAre("b"));

    outcome = start_stats_direct({"a", "b"}, exists_from({}), start_ok);
    EXPECT_EQ(outcome.kind, StatsDirectOutcome::Kind::NotFound);
    // Order is checked too, since the first existing path wins.
    EXPECT_THAT(stats_direct_paths(),
                ElementsAre(R"(C:\Program Files\StatsDirect\StatsDirect.exe)",
                            R"(C:\Program Files (x86)\StatsDirect\StatsDirect.exe)"));
}

TEST(Logo, ScaledToTwoHundredPixelsWide) {
    // Heights truncate: 3x1000 gives 200000/3 = 66666.67, so 66666, and 1000x1 gives 0.2, so 0.
    const struct {
        int w, h, out_h;
    } cases[] = {{400, 300, 150}, {300, 200, 133}, {200, 200, 200}, {1000, 1, 0}, {3, 1000, 66666}};
    for (const auto& c : cases) {
        const PixelSize s = logo_size(c.w, c.h);
        EXPECT_EQ(s.width, 200);
        EXPECT_EQ(s.height, c.out_h) << c.w << "x" << c.h;
    }
}

}  // namespace
}  // namespace rwd
