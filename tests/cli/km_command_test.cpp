/*
 * Runs the km command on a small workbook and compares what it prints and saves with the same
 * calculation made in this process. SetUp writes the input, run_rwd starts the command, and
 * expected() builds the span table, the estimate and the gap sweep through the library. The tests
 * cover the printed JSON, the reading of --sweep, the workbook saved with --out, and refused
 * input. In these checks exit code 1 stands for a value or file that fails, and 2 for wrong usage
 * such as a missing option.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/json_table.h"
#include "common/data/closing_date.h"
#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "curve/gap_sweep.h"
#include "curve/kaplan_meier.h"
#include "curve/km_export.h"
#include "curve/span_table.h"
#include "curve/ttd.h"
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

Cell day(int y, int m, int d) {
    // The result of from_parts is dereferenced at once, so pass only dates that exist in the
    // calendar.
    return Cell(*DateTime::from_parts(y, m, d));
}

nlohmann::json table_json(const Table& table) {
    // The table is written and parsed again, so its numbers go through the JSON writer before they
    // are compared with printed ones.
    std::ostringstream text;
    write_table_json(text, table);
    return nlohmann::json::parse(text.str());
}

class RwdKm : public ::testing::Test {
  protected:
    // A ends after 2.9 months, B is still running at the xKM point, C has no dates.
    void SetUp() override {
        in_ = dir_.file("dispensazioni.xlsx").string();
        out_ = dir_.file("km.xlsx").string();
        write_workbook(in_, table_of({"code", "dos"}, {{"A", day(2024, 1, 1)},
                                                       {"A", day(2024, 3, 1)},
                                                       {"B", day(2025, 6, 1)},
                                                       {"B", day(2025, 12, 1)},
                                                       {"C", Cell()}}));
    }

    // The same run made in this process.
    struct Expected {
        TtdInputs inputs;
        Table agg_df;
        KaplanMeier km;
        std::vector<SweepRow> sweep;
    };
    // Gap 10, closing date 01-01-2026 and cycle 28.5 are fixed here, so a run compared with this
    // result must pass the same three options. The argument holds the --sweep values alone.
    Expected expected(std::vector<long long> listed) const {
        Table df = read_workbook(in_);
        // Changes df in place, so it has to come before span_table takes the table.
        convert_dos_strict(df);
        Expected e{{10, *read_closing_date("01-01-2026"), 28.5}, span_table(df), {}, {}};
        // The estimate and the sweep both start from e.agg_df, which the initializer above has
        // already filled.
        e.km = kaplan_meier(compute_ttd(e.agg_df, e.inputs).df_calc);
        e.sweep = gap_sweep(e.agg_df, e.inputs, sweep_gaps(std::move(listed), 10));
        return e;
    }

    TempDir dir_;
    std::string in_;
    std::string out_;
};

TEST_F(RwdKm, PrintsTheEstimateAsTheWindowComputesIt) {
    const auto run = run_rwd({"km", in_, "--gap", "10", "--close", "01-01-2026", "--cycle=28.5"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Compared as text, since parsing would lose the order of the keys and the line break before
    // the curve. C has no dates, so it counts as excluded and not in n: 2 patients are 1 event (A)
    // plus 1 censored (B).
    EXPECT_THAT(run.out, StartsWith("{\"n\":2,\"events\":1,\"censored\":1,\"excluded\":1,"
                                    "\"median\":{\"months\":2.890932982917214,"
                                    "\"lower\":2.890932982917214,\"upper\":null},\n"
                                    "\"curve\": "));
    const auto printed = nlohmann::json::parse(run.out);
    // No --sweep was passed, so these are the gaps the command must use by default.
    const Expected e = expected({0, 30, 60, 90, 180});
    EXPECT_EQ(printed["curve"], table_json(km_curve_table(e.km)));
    EXPECT_EQ(printed["marks"], table_json(km_marks_table(e.km)));
    EXPECT_EQ(printed["sweep"], table_json(sweep_table(e.sweep)));
    EXPECT_EQ(printed["curve"]["columns"], (nlohmann::json{"time", "at_risk", "events", "censored",
                                                           "survival", "lower", "upper"}));
    // A's two dispensings are 60 days apart (31 + 29, in a leap year). Adding 28 whole days of the
    // 28.5 day cycle gives 88 days, and 88 / 30.44 is the 2.89 months of the median above.
    EXPECT_EQ(printed["curve"]["rows"][0][0], 88 / 30.44);
    // At time 0 both dated patients are at risk and nothing has happened yet, so survival is 1.0
    // and there are no limits to show.
    EXPECT_EQ(printed["marks"]["rows"][0], nlohmann::json::parse("[0, 2, 0, 1.0, null, null]"));
    EXPECT_EQ(printed["sweep"]["columns"], (nlohmann::json{"gap", "n", "events", "median", "lower",
                                                           "upper", "s6", "s12", "s24"}));
    std::vector<long long> gaps;
    for (const auto& row : printed["sweep"]["rows"])
        gaps.push_back(row[0]);
    // The 10 comes from --gap: the run's own gap joins the five default ones, in ascending order.
    EXPECT_EQ(gaps, (std::vector<long long>{0, 10, 30, 60, 90, 180}));
}

TEST_F(RwdKm, SweepTakesTheListAsTyped) {
    // A list may hold spaces and come in any order, and repeated gaps collapse: 30,30,10 gives 10
    // and 30. An empty list is accepted and leaves just the run's own gap of 10.
    const struct {
        std::vector<std::string> option;
        std::vector<long long> gaps;
    } cases[] = {
        {{"--sweep", "180, 0"}, {0, 10, 180}},
        {{"--sweep=30,30,10"}, {10, 30}},
        {{"--sweep", ""}, {10}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"km", in_, "--gap", "10", "--close", "01-01-2026"};
        arguments.insert(arguments.end(), c.option.begin(), c.option.end());
        const auto run = run_rwd(arguments);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const auto printed = nlohmann::json::parse(run.out);
        std::vector<long long> gaps;
        for (const auto& row : printed["sweep"]["rows"])
            gaps.push_back(row[0]);
        EXPECT_EQ(gaps, c.gaps) << c.option[0];
    }

    // One entry that is no number fails the whole run, even after a good 0. Nothing is printed and
    // the output file is not created.
    const auto bad = run_rwd(
        {"km", in_, "--gap", "10", "--close", "01-01-2026", "--sweep", "0, trenta", "--out", out_});
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_THAT(bad.err, StartsWith("Valore non valido: --sweep: Gap non valido: \"trenta\". "));
    EXPECT_EQ(bad.out, "");
    EXPECT_FALSE(fs::exists(out_));
}

TEST_F(RwdKm, WritesTheWindowsWorkbook) {
    const auto run = run_rwd({"km", in_, "--gap", "10", "--close", "01-01-2026", "--cycle", "28.5",
                              "--sweep", "0", "--out", out_});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Expected e = expected({0});
    const auto mine = dir_.file("mine.xlsx");
    // Writes the reference workbook with the same input path and inputs. The empty DateTime stands
    // where the command puts the time of its run, so that one cell is bound to differ.
    write_km_workbook(mine.string(), e.km, e.sweep, {in_, e.inputs, DateTime{}});
    for (int sheet = 1; sheet <= 3; ++sheet) {
        EXPECT_EQ(describe(test::read_sheet(out_, sheet)), describe(test::read_sheet(mine, sheet)))
            << sheet;
    }
    // Sheet 4 holds a heading row and one row of values. It is compared apart from the others
    // because of its time column.
    auto parameters = describe(test::read_sheet(out_, 4));
    auto mine_parameters = describe(test::read_sheet(mine, 4));
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[0], mine_parameters[0]);
    EXPECT_THAT(parameters[1][5], StartsWith("d:"));  // the time of this run
    // The time is dropped from both rows, so that the cells left still line up by position.
    parameters[1].erase(parameters[1].begin() + 5);
    mine_parameters[1].erase(mine_parameters[1].begin() + 5);
    EXPECT_EQ(parameters[1], mine_parameters[1]);
}

TEST_F(RwdKm, FailsAsTtdDoesAndWritesNothing) {
    // Each error is just the start of the expected message. 31-02-2025 is a day that does not
    // exist, and 800000 days are about 2,190 years, which fails the run from the sweep although
    // its --gap 0 is fine.
    const struct {
        std::vector<std::string> options;
        std::string error;
    } cases[] = {
        {{"--gap=-1", "--close", "01-01-2026"}, "Valore troppo piccolo: "},
        {{"--gap", "x", "--close", "01-01-2026"}, "Valore non valido: "},
        {{"--gap", "0", "--close", "01-01-2026", "--cycle", "-0.5"}, "Valore troppo piccolo: "},
        {{"--gap", "0", "--close", "31-02-2025"}, "Errore Data: Formato data non valido.\n"},
        {{"--gap", "0", "--close", "01-01-2026", "--sweep", "800000"},
         "Errore: Punto xKM fuori dal calendario"},
        // Agrees with rwd ttd instead of estimating from no follow-up at all.
        {{"--gap", "0", "--close", "01-03-1900"},
         "Errore Data: La data di chiusura 01-03-1900 precede la prima dispensazione del file "
         "(01-01-2024): nessun paziente avrebbe un periodo di osservazione.\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"km", in_, "--out", out_};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto run = run_rwd(arguments);
        EXPECT_EQ(run.exit_code, 1) << c.error;
        EXPECT_THAT(run.err, StartsWith(c.error));
        EXPECT_EQ(run.out, "");
    }
    const auto missing =
        run_rwd({"km", dir_.file("assente.xlsx").string(), "--gap", "0", "--close", "01-01-2026"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_THAT(missing.err, HasSubstr("Errore: Errore lettura file: "));
    // Nothing above removes the file, so this one check covers each refused run of the loop.
    EXPECT_FALSE(fs::exists(out_));

    // The folder manca does not exist, so the estimate succeeds and the save fails. Standard
    // output must stay empty then too, so a script never takes a result from a failed run.
    const auto failed_save = run_rwd({"km", in_, "--gap", "0", "--close", "01-01-2026", "--out",
                                      dir_.file("manca/km.xlsx").string()});
    EXPECT_EQ(failed_save.exit_code, 1);
    EXPECT_THAT(failed_save.err, StartsWith("Errore Salvataggio: Errore durante l'esportazione: "));
    EXPECT_EQ(failed_save.out, "");

    // Leaving out --close, or giving --out an empty name, is wrong usage and exits with 2, unlike
    // the unusable values above.
    EXPECT_EQ(run_rwd({"km", in_, "--gap", "0"}).exit_code, 2);
    EXPECT_EQ(run_rwd({"km", in_, "--gap", "0", "--close", "01-01-2026", "--out", ""}).exit_code,
              2);
    const auto help = run_rwd({"km", "--help"});
    for (const char* option : {"--gap", "--close", "--cycle", "--sweep", "--out"})
        EXPECT_THAT(help.out, HasSubstr(option));
}

}  // namespace
}  // namespace rwd
