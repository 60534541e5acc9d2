/*
 * Runs the adherence-measures command on small dispensing workbooks and checks the printed JSON,
 * the two-sheet output workbook and the error texts. The command turns fills into one row of
 * measures per code, or per code and drug with --by-drug, and counts the rows it excludes by
 * reason. Its workbook is also passed to the adherence command, so the column names of the two
 * must stay compatible. Tests that need ordinary data share one input built by dispensings, and
 * their expected day counts depend on its exact dates.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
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
using Json = nlohmann::json;
using Rows = std::vector<std::vector<std::string>>;
const Cell kNone;

// The result of from_parts is dereferenced directly, so pass only dates that exist in the
// calendar.
Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

// The check case for A (fills on days 0, 20 and 80 of 30 days, the latest dos on
// day 119), one fill of B on a second drug, and a row without pdd.
std::string dispensings(const TempDir& dir) {
    const std::string in = dir.file("dispensazioni.xlsx").string();
    // A fill lasts mg / pdd days, 60 / 2 = 30 for A. 2024 is a leap year, which puts 21 March on
    // day 80 and 29 April on day 119; moving the dates to another year would shift the expected
    // counts.
    write_workbook(in, table_of({"code", "drug_id", "dos", "mg", "mg_del", "pdd"},
                                {
                                    {"A", 1, day(2024, 1, 1), 60, 1, 2},
                                    {"A", 1, day(2024, 1, 21), 60, 1, 2},
                                    {"B", 2, day(2024, 1, 1), 30, 1, kNone},
                                    {"A", 1, day(2024, 3, 21), 60, 1, 2},
                                    {"B", 2, day(2024, 4, 29), 30, 1, 1},
                                }));
    return in;
}

TEST(RwdAdherenceMeasures, PrintsTheMeasuresAndWritesBothSheets) {
    const TempDir dir;
    const std::string in = dispensings(dir);
    const std::string out = dir.file("misure.xlsx").string();
    const auto run = run_rwd({"adherence-measures", in, "--out", out});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Json printed = Json::parse(run.out);
    // Without --close the latest dos in the file is the close date; the gap of 90 and by_drug
    // false are likewise the defaults.
    EXPECT_EQ(printed["close"], "2024-04-29T00:00:00");
    EXPECT_EQ(printed["gap"], 90);
    EXPECT_EQ(printed["by_drug"], false);
    // The eight reasons in their order.
    EXPECT_THAT(
        run.out,
        HasSubstr(R"({"code_missing":0,"drug_id_missing":0,"dos_missing":0,"after_close":0,)"
                  R"("mg_missing":0,"mg_zero":0,"pdd_missing":1,"pdd_zero":0})"));
    EXPECT_EQ(printed["rows"]["columns"],
              (Json{"code", "first_dos", "n_disp", "n_episodes", "window_days", "pwp",
                    "supply_days", "covered_days", "MPR_raw", "MPR", "PDC", "PDCc"}));
    // Days 0 to 119 make a window of 120. The second fill overlaps the first by 10 days, which are
    // carried forward, so supply runs to day 59 and then from day 80 to 109: 90 covered days. pwp
    // ends with the last supply at 110 days, giving PDC 90 / 120 = 0.75 and PDCc 90 / 110 = 0.818.
    EXPECT_THAT(run.out,
                HasSubstr("[\"A\", \"2024-01-01T00:00:00\", 3, 1, 120, 110.0, 90.0, 90.0, 0.75, "
                          "0.75, 0.75, 0.8181818181818182]"));
    // B's January fill has no pdd and is excluded, so first_dos is 29 April. That is the close day
    // itself, leaving a window of one day to which the 30 days of supply are cut.
    EXPECT_THAT(run.out, HasSubstr("[\"B\", \"2024-04-29T00:00:00\", 1, 1, 1, 1.0, 1.0, 1.0, "
                                   "1.0, 1.0, 1.0, 1.0]"));

    const std::string workbook = test::read_zip(out).at("xl/workbook.xml");
    // The measures sheet has to come first, because read_workbook and the adherence command below
    // are given only the path and must find the measures.
    EXPECT_LT(workbook.find("name=\"Misure\""), workbook.find("name=\"Parametri\""));
    const Table measures = read_workbook(out);
    EXPECT_EQ(describe(measures.column("first_dos")),
              (std::vector<std::string>{"d:2024-01-01 00:00:00", "d:2024-04-29 00:00:00"}));
    // The parameters keep their types (date, integer, boolean), and the input is recorded by file
    // name without its directory.
    EXPECT_EQ(describe(test::read_sheet(out, 2)), (Rows{{"parametro", "valore"},
                                                        {"t:file", "t:dispensazioni.xlsx"},
                                                        {"t:close", "d:2024-04-29 00:00:00"},
                                                        {"t:gap", "i:90"},
                                                        {"t:by_drug", "b:False"},
                                                        {"t:code_missing", "i:0"},
                                                        {"t:drug_id_missing", "i:0"},
                                                        {"t:dos_missing", "i:0"},
                                                        {"t:after_close", "i:0"},
                                                        {"t:mg_missing", "i:0"},
                                                        {"t:mg_zero", "i:0"},
                                                        {"t:pdd_missing", "i:1"},
                                                        {"t:pdd_zero", "i:0"}}));

    // The adherence tool takes the written workbook as it is.
    const auto summary = run_rwd({"adherence", out});
    ASSERT_EQ(summary.exit_code, 0) << summary.err;
    // One row for A and one for B: the extra columns of the measures sheet do not disturb the
    // adherence command.
    EXPECT_EQ(Json::parse(summary.out)["result"]["rows"].size(), 2u);
}

TEST(RwdAdherenceMeasures, GapCloseAndByDrugAsTyped) {
    const TempDir dir;
    const std::string in = dispensings(dir);
    const auto run =
        run_rwd({"adherence-measures", in, "--gap=+19", "--close", "28-04-2024", "--by-drug"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Json printed = Json::parse(run.out);
    EXPECT_EQ(printed["close"], "2024-04-28T00:00:00");
    EXPECT_EQ(printed["gap"], 19);
    EXPECT_EQ(printed["by_drug"], true);
    // B disappears altogether: its April fill now lies after the close and its January fill has no
    // pdd. Only A's row is left.
    EXPECT_EQ(printed["excluded"]["after_close"], 1);
    EXPECT_EQ(printed["excluded"]["pdd_missing"], 1);
    EXPECT_EQ(printed["rows"]["columns"][1], "drug_id");
    // Gap 19 splits the check case in two; the close day 119 is day 118 here.
    EXPECT_EQ(printed["rows"]["rows"].size(), 1u);
    // With drug_id in second place every later column moves by one, so index 4 is n_episodes and
    // index 5 is window_days. Supply ends after day 59 and resumes on day 80, a break of 20 days,
    // which exceeds 19 and starts a second episode.
    EXPECT_EQ(printed["rows"]["rows"][0][1], 1);
    EXPECT_EQ(printed["rows"]["rows"][0][4], 2);
    EXPECT_EQ(printed["rows"]["rows"][0][5], 119);
}

TEST(RwdAdherenceMeasures, NoDosAnywhereGivesANullCloseAndNoRows) {
    const TempDir dir;
    const std::string in = dir.file("vuoto.xlsx").string();
    // This table has neither drug_id nor mg_del, and it is accepted because --by-drug is not
    // given.
    write_workbook(in, table_of({"code", "dos", "mg", "pdd"}, {{"A", kNone, 1, 1}}));
    const auto run = run_rwd({"adherence-measures", in});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Json printed = Json::parse(run.out);
    // With no dos there is nothing to derive a close date from, yet the run succeeds and still
    // reports the excluded row.
    EXPECT_TRUE(printed["close"].is_null());
    EXPECT_EQ(printed["excluded"]["dos_missing"], 1);
    EXPECT_EQ(printed["rows"]["rows"].size(), 0u);
}

// The prompt's own refusal, as `rwd ttd --gap` gives it.
TEST(RwdAdherenceMeasures, AGapThatIsNoWholeNumberIsThePromptsRefusal) {
    const TempDir dir;
    const std::string in = dispensings(dir);
    const struct {
        std::string gap;
        std::string err;
    } cases[] = {
        {"abc", "Valore non valido: --gap: Non è un numero intero.\n"},
        {"1.5", "Valore non valido: --gap: Non è un numero intero.\n"},
        {"", "Valore non valido: --gap: Non è un numero intero.\n"},
        {"90 giorni", "Valore non valido: --gap: Non è un numero intero.\n"},
        {"-1", "Valore troppo piccolo: --gap: Il valore minimo consentito è 0.\n"},
    };
    for (const auto& c : cases) {
        // The close date is wrong as well, but the exact comparison of the error text allows only
        // the gap message, so the gap must be checked first.
        const auto run = run_rwd({"adherence-measures", in, "--gap=" + c.gap, "--close", "bad"});
        EXPECT_EQ(run.exit_code, 1) << c.gap;
        EXPECT_EQ(run.err, c.err) << c.gap;
        EXPECT_EQ(run.out, "");
    }
}

TEST(RwdAdherenceMeasures, FailuresExitOneAndWriteNothing) {
    const TempDir dir;
    const std::string in = dispensings(dir);
    const std::string out = dir.file("misure.xlsx").string();
    const std::string lower = dir.file("minuscole.xlsx").string();
    write_workbook(lower, table_of({"code", "dos", "MG", "pdd"}, {{"A", day(2024, 1, 1), 1, 1}}));
    const std::string bad_date = dir.file("data.xlsx").string();
    write_workbook(bad_date, table_of({"code", "dos", "mg", "pdd"},
                                      {{"A", day(2024, 1, 1), 1, 1}, {"A", "32/01/2024", 1, 1}}));
    // Each entry holds the input file and its extra options. The same headings are refused with
    // two different lists, since --by-drug adds drug_id to the required columns.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{lower},
         "Errore: Errore calcolo aderenza:\nColonne mancanti. Servono: ['code', 'dos', "
         "'mg', 'pdd']\n"},
        {{lower, "--by-drug"},
         "Errore: Errore calcolo aderenza:\nColonne mancanti. Servono: ['code', 'drug_id', "
         "'dos', 'mg', 'pdd']\n"},
        {{bad_date},
         "Errore: Errore calcolo aderenza:\nData non valida in 'dos' alla riga 3: 32/01/2024\n"},
        {{in, "--close", "31-02-2024"}, "Errore Data: Formato data non valido.\n"},
        {{in, "--close", ""}, "Errore Data: Formato data non valido.\n"},
        {{in, "--close", "31-12-2023"},
         "Errore: Errore calcolo aderenza:\nLa data di chiusura 31-12-2023 precede la prima "
         "dispensazione del file (01-01-2024): nessun paziente avrebbe un periodo di "
         "osservazione.\n"},
        {{dir.file("assente.xlsx").string()}, "Errore: Errore calcolo aderenza:\n"},
    };
    // Only the start of the message is compared, because for the absent file the rest is not fixed
    // here.
    for (const auto& c : cases) {
        std::vector<std::string> args = {"adherence-measures"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("--out=" + out);
        const auto run = run_rwd(args);
        EXPECT_EQ(run.exit_code, 1) << c.err;
        EXPECT_THAT(run.err, StartsWith(c.err));
        EXPECT_EQ(run.out, "");
    }
    // Every case was given the same --out path, so this one check covers them all.
    EXPECT_FALSE(fs::exists(out));

    const auto unwritable =
        run_rwd({"adherence-measures", in, "--out", dir.file("manca/misure.xlsx").string()});
    EXPECT_EQ(unwritable.exit_code, 1);
    // A failed save has its own prefix, distinct from the calculation errors above, and again
    // prints no JSON.
    EXPECT_THAT(unwritable.err, StartsWith("Errore Salvataggio: "));
    EXPECT_EQ(unwritable.out, "");
    EXPECT_EQ(run_rwd({"adherence-measures"}).exit_code, 2);
    EXPECT_THAT(run_rwd({"adherence-measures", "--help"}).out, HasSubstr("--by-drug"));
}

}  // namespace
}  // namespace rwd
