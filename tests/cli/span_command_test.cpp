/*
 * Runs the span command end to end on small workbooks written to a temporary directory and reads
 * back what it leaves there. One test checks the written table twice, against literal cells and
 * against what span_table gives for the same input once convert_dos_strict has run. The other
 * feeds files that cannot be loaded and expects an error text, exit code 1 and no output file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "curve/span_table.h"
#include "run_rwd.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::run_rwd;
using test::TempDir;
using ::testing::HasSubstr;
using ::testing::StartsWith;
const Cell kNone;

// Only for dates that exist in the calendar, as the result is dereferenced without a check.
Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

TEST(RwdSpan, WritesTheSpanTableOfTheStrictlyConvertedDates) {
    const TempDir dir;
    const std::string in = dir.file("dispensazioni.xlsx").string();
    const std::string out = dir.file("periodi.xlsx").string();
    // B mixes a day-first text with a real date and lists the later one first; its span still runs
    // from 2024-02-01 to 2024-03-15, 28 + 15 = 43 days. The row without a code adds no patient.
    write_workbook(in, table_of({"code", "dos", "mg"}, {
                                                           {"B", "15/03/2024", 1},
                                                           {"A", day(2024, 1, 1), 2},
                                                           {"B", day(2024, 2, 1), 3},
                                                           {"C", kNone, 4},
                                                           {kNone, day(2020, 1, 1), 5},
                                                       }));
    const auto run = run_rwd({"span", in, "--out", out});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The three patients are A, B and C: C counts although it has no date and its span cells stay
    // blank.
    EXPECT_EQ(nlohmann::json::parse(run.out), (nlohmann::json{{"file", out}, {"patients", 3}}));

    const Table written = read_workbook(out);
    EXPECT_EQ(describe(written),
              (std::vector<std::vector<std::string>>{
                  {"code", "dminT", "dmaxT", "diff_days"},
                  {"t:A", "d:2024-01-01 00:00:00", "d:2024-01-01 00:00:00", "i:0"},
                  {"t:B", "d:2024-02-01 00:00:00", "d:2024-03-15 00:00:00", "i:43"},
                  {"t:C", "-", "-", "-"}}));
    // The dates must be converted before span_table, because one of B's is still text when read
    // back.
    Table df = read_workbook(in);
    convert_dos_strict(df);
    EXPECT_EQ(describe(written), describe(span_table(df)));
}

TEST(RwdSpan, ALoadFailureExitsOneAndWritesNothing) {
    const TempDir dir;
    const std::string out = dir.file("periodi.xlsx").string();
    const std::string bad_date = dir.file("data.xlsx").string();
    write_workbook(bad_date, table_of({"code", "dos"}, {{"A", day(2024, 1, 1)}, {"A", "ieri"}}));
    const std::string no_code = dir.file("senza_code.xlsx").string();
    write_workbook(no_code, table_of({"dos"}, {{day(2024, 1, 1)}}));
    const struct {
        std::string file;
        std::string mentions;
    } cases[] = {
        {bad_date, "ieri"},
        {no_code, "code"},
        {dir.file("assente.xlsx").string(), "assente.xlsx"},
    };
    // The cases share one output path, so the single existence check after the loop covers them
    // all.
    for (const auto& c : cases) {
        const auto run = run_rwd({"span", c.file, "--out=" + out});
        EXPECT_EQ(run.exit_code, 1) << c.file;
        EXPECT_THAT(run.err, StartsWith("Errore: Errore lettura file: "));
        EXPECT_THAT(run.err, HasSubstr(c.mentions));
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(out));
    // A missing --out gives 2, not the 1 this unreadable date gives above.
    EXPECT_EQ(run_rwd({"span", bad_date}).exit_code, 2);
    EXPECT_THAT(run_rwd({"span", "--help"}).out, HasSubstr("--out"));
}

}  // namespace
}  // namespace rwd
