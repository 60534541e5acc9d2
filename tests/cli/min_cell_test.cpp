/*
 * Checks that --min-cell hides small counts of people in what ttd, km and cohort print. Both tests
 * run the commands on one workbook of three patients, so the counts of people fall under the
 * threshold of 5. The first test shows that a threshold of 0 changes nothing; the second goes
 * through the tables and figures and looks for integers from 1 to 4.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/data/workbook_writer.h"
#include "run_rwd.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

using nlohmann::json;
using test::run_rwd;
using test::TempDir;

Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

// Three patients: every count of people is small.
std::string three_patients(const TempDir& dir) {
    // A and C have two dispensings each and B has one, so a count of rows and a count of patients
    // differ: 5 against 3.
    const std::string in = dir.file("tre.xlsx").string();
    write_workbook(in,
                   table_of({"code", "dos", "sex", "ddn", "pdd", "mg_del"},
                            {
                                {"A", day(2023, 1, 1), "F", day(1950, 1, 1), Cell(1.0), Cell(28.0)},
                                {"A", day(2023, 9, 1), "F", day(1950, 1, 1), Cell(1.0), Cell(28.0)},
                                {"B", day(2023, 2, 1), "M", day(1960, 1, 1), Cell(2.0), Cell(56.0)},
                                {"C", day(2023, 3, 1), "F", day(1970, 1, 1), Cell(1.0), Cell(28.0)},
                                {"C", day(2024, 6, 1), "F", day(1970, 1, 1), Cell(1.0), Cell(28.0)},
                            }));
    return in;
}

// The order matters: the threshold test picks ttd, km and cohort by index.
std::vector<std::vector<std::string>> commands(const std::string& in) {
    return {{"ttd", in, "--gap", "30", "--close", "31-12-2024"},
            {"km", in, "--gap", "30", "--close", "31-12-2024"},
            {"cohort", in}};
}

TEST(RwdMinCell, ThresholdZeroPrintsWhatTheCommandPrintsWithoutIt) {
    const TempDir dir;
    const std::string in = three_patients(dir);
    for (std::vector<std::string> arguments : commands(in)) {
        const auto plain = run_rwd(arguments);
        // The loop variable is a copy, so the option is added after the plain run without touching
        // the list.
        arguments.insert(arguments.end(), {"--min-cell", "0"});
        const auto off = run_rwd(arguments);
        ASSERT_EQ(plain.exit_code, 0) << plain.err;
        EXPECT_EQ(off.out, plain.out) << arguments[0];
    }
}

// Zero is allowed, and so is the text "<5", which is not a number. A real such as a survival of
// 1.0 is not taken for a count either.
bool small(const json& value) {
    return value.is_number_integer() && value.get<long long>() >= 1 && value.get<long long>() <= 4;
}

TEST(RwdMinCell, WithThresholdFiveNoCountOfPeopleFromOneToFourIsPrinted) {
    const TempDir dir;
    const std::string in = three_patients(dir);
    std::vector<std::string> ttd = commands(in)[0], km = commands(in)[1], cohort = commands(in)[2];
    for (auto* arguments : {&ttd, &km, &cohort})
        arguments->insert(arguments->end(), {"--min-cell", "5"});

    const json marks = json::parse(run_rwd(ttd).out)["marks"]["rows"];
    // With no rows the loop below would pass without checking anything.
    ASSERT_FALSE(marks.empty());
    for (const json& row : marks) {
        EXPECT_FALSE(small(row[1]) || small(row[2])) << row;
        // Where the number of people is hidden, the figures worked out from it must go too, as
        // they could help to guess it.
        if (row[1] == "<5") {
            EXPECT_EQ(row[3], "—");
            EXPECT_EQ(row[4], "—");
        }
    }

    const json estimate = json::parse(run_rwd(km).out);
    for (const char* count : {"n", "events", "censored", "excluded"})
        EXPECT_FALSE(small(estimate[count])) << count;
    // Three patients are under 5, so n becomes text and the median drawn from them becomes a dash.
    EXPECT_EQ(estimate["n"], "<5");
    EXPECT_EQ(estimate["median"]["months"], "—");
    for (const char* table : {"curve", "marks"}) {
        for (const json& row : estimate[table]["rows"])
            EXPECT_FALSE(small(row[1]) || small(row[2])) << table << row;
    }
    // Columns 1 and 2 are n and events, and column 3 is the median, which must be hidden at each
    // gap.
    for (const json& row : estimate["sweep"]["rows"]) {
        EXPECT_FALSE(small(row[1]) || small(row[2])) << row;
        EXPECT_EQ(row[3], "—");
    }

    const json figures = json::parse(run_rwd(cohort).out);
    EXPECT_EQ(figures["Nr_tratt"], "<5");
    EXPECT_EQ(figures["Age_M"], "—");
    EXPECT_EQ(figures["DI"], "—");
    // Each entry is a pair whose second element is held to the rule as a count.
    for (const json& entry : figures["PDD_Variability"])
        EXPECT_FALSE(small(entry[1])) << entry;
    for (const json& row : figures["df_casi_annuali"]["rows"])
        EXPECT_FALSE(small(row[1]) || small(row[2]) || small(row[3])) << row;
    // Rows of codes are not counts: they stay.
    EXPECT_EQ(figures["df_sesso_minimo"]["rows"].size(), 3u);
}

}  // namespace
}  // namespace rwd
