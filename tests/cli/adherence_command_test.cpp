/*
 * Runs the adherence command from end to end: each test writes an input workbook to a temporary
 * directory, calls run_rwd with the arguments and inspects the exit code, standard output and
 * standard error. A successful run prints one JSON document and, when --out is given, also saves
 * the export workbook. Failures leave standard output empty and put an Italian message on standard
 * error. Exit code 1 marks a failure in processing or saving, and 2 a call without the input file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "adherence/adherence_export.h"
#include "adherence/adherence_summary.h"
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
using ::testing::Not;
// An empty cell, both for a missing code and for a missing measure.
const Cell kNone;

const std::vector<Cell> kColumns = {"code", "pwp", "MPR", "PDC", "PDCc"};

TEST(RwdAdherence, PrintsTheMeansAndPerCodeTableAndWritesTheExport) {
    const TempDir dir;
    const std::string in = dir.file("aderenze.xlsx").string();
    const std::string out = dir.file("risultati.xlsx").string();
    write_workbook(in, table_of(kColumns, {
                                              {"B", 30, 0.5, 1.0, 0.25},
                                              {"A", 10, 1.0, 0.5, 0.5},
                                              {kNone, 20, 0.0, kNone, 0.0},
                                          }));
    const auto run = run_rwd({"adherence", in, "--out", out});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    // The weighted PDCc is (30 * 0.25 + 10 * 0.5) / 40 = 0.3125, an exact tie that is printed as
    // 0.312. The simple PDC averages only the two rows that have one: (1.0 + 0.5) / 2.
    EXPECT_EQ(json["stats_text"],
              "Simple Avg:\n  MPR: 0.500\n  PDC: 0.750\n  PDCc:0.250\n\n"
              "Weighted Avg:\n  MPR: 0.625\n  PDC: 0.875\n  PDCc:0.312");
    EXPECT_EQ(json["global_means"], (nlohmann::json{{"MPR", 0.5}, {"PDC", 0.75}, {"PDCc", 0.25}}));
    EXPECT_DOUBLE_EQ(json["weighted_means"]["PDC"].get<double>(), 0.875);
    EXPECT_EQ(json["result"]["columns"][0], "code");
    // The row without code is absent from the result rows, though it lowered the simple MPR to
    // (0.5 + 1.0 + 0.0) / 3.
    EXPECT_EQ(json["result"]["rows"].size(), 2u);
    EXPECT_EQ(json["result"]["rows"][0][0], "A");
    // Checked on the raw text, because parsed JSON numbers compare equal whether written 1.0 or 1.
    // The ratio must keep its decimal and pers must stay an integer.
    EXPECT_THAT(run.out, HasSubstr("[\"A\", 1.0, 0.5, 0.5, 10,"));

    const Table written = read_workbook(out);
    // Whole reals come back from the workbook as integers, so an MPR of 1.0 reads as "i:1" here
    // while the in-memory export table has "r:1.0".
    EXPECT_EQ(describe(written),
              (std::vector<std::vector<std::string>>{
                  {"code", "pers", "pers_mesi", "MPR", "PDC", "PDCc", "MPR_pond", "PDC_pond",
                   "PDCc_pond"},
                  {"t:A", "i:10", "r:0.329", "i:1", "r:0.5", "r:0.5", "i:1", "r:0.5", "r:0.5"},
                  {"t:B", "i:30", "r:0.986", "r:0.5", "i:1", "r:0.25", "r:0.5", "i:1", "r:0.25"}}));
}

TEST(RwdAdherence, NoCodeWeightsGiveNullWeightedMeans) {
    const TempDir dir;
    const std::string in = dir.file("zero.xlsx").string();
    write_workbook(in, table_of(kColumns, {{"A", 0, 0.5, 0.5, 0.5}}));
    const auto run = run_rwd({"adherence", in});
    // Having no weights is a valid outcome, not an error: the command still succeeds.
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    // JSON has no NaN, so the missing mean is null there, while the text spells it "nan".
    EXPECT_TRUE(json["weighted_means"]["MPR"].is_null());
    EXPECT_THAT(json["stats_text"].get<std::string>(), HasSubstr("PDCc:nan"));
}

TEST(RwdAdherence, AWeightedMeanWithoutValueIsNanInTheTextAndNullInTheJson) {
    const TempDir dir;
    const std::string in = dir.file("enorme.xlsx").string();
    write_workbook(in, table_of(kColumns, {{"A", 1e308, 2.0, 0.5, 0.5}}));
    const auto run = run_rwd({"adherence", in});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    // 1e308 * 2.0 overflows, so only MPR loses its value; PDC is 5e307 / 1e308 = 0.5.
    EXPECT_TRUE(json["weighted_means"]["MPR"].is_null());
    EXPECT_DOUBLE_EQ(json["weighted_means"]["PDC"].get<double>(), 0.5);
    EXPECT_THAT(json["stats_text"].get<std::string>(),
                HasSubstr("Weighted Avg:\n  MPR: nan\n  PDC: 0.500"));
    // This searches the whole output, so an infinity in the per-code rows would fail it too.
    EXPECT_THAT(run.out, Not(HasSubstr("inf")));
}

TEST(RwdAdherence, FailuresExitOneAsTheWindowReportsThemAndWriteNothing) {
    const TempDir dir;
    const std::string out = dir.file("risultati.xlsx").string();
    const std::string lower = dir.file("minuscole.xlsx").string();
    write_workbook(lower, table_of({"code", "pwp", "mpr", "PDC", "PDCc"}, {{"A", 1, 1, 1, 1}}));
    const std::string text = dir.file("testo.xlsx").string();
    write_workbook(text, table_of(kColumns, {{"A", 1, "alto", 1, 1}}));
    const std::string above_one = dir.file("oltre.xlsx").string();
    write_workbook(above_one, table_of(kColumns, {{"A", 1, 1, 1, 1}, {"B", 1, 1, 2, 1}}));
    // The cases fail at different stages: headings, cell type, cell range and opening the file. In
    // the range case a valid row for A precedes the bad one, so a file that is partly good must
    // still yield nothing.
    const struct {
        std::string file;
        std::string err;
    } cases[] = {
        {lower,
         "Errore: Errore elaborazione file:\nColonne mancanti. Servono: ['code', 'pwp', "
         "'MPR', 'PDC', 'PDCc']\n"},
        {text, "'MPR'"},
        {above_one, "La colonna 'PDC' contiene un valore maggiore di 1 alla riga 3: 2\n"},
        {dir.file("assente.xlsx").string(), "assente.xlsx"},
    };
    for (const auto& c : cases) {
        const auto run = run_rwd({"adherence", c.file, "--out=" + out});
        EXPECT_EQ(run.exit_code, 1) << c.file;
        EXPECT_THAT(run.err, ::testing::StartsWith("Errore: Errore elaborazione file:\n"));
        EXPECT_THAT(run.err, HasSubstr(c.err));
        EXPECT_EQ(run.out, "");
    }
    // All cases share one output path, so a single check after the loop catches a write by any of
    // them.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(run_rwd({"adherence"}).exit_code, 2);
    EXPECT_THAT(run_rwd({"adherence", "--help"}).out, HasSubstr("--out"));
}

TEST(RwdAdherence, AnUnwritableOutputIsASaveFailure) {
    const TempDir dir;
    const std::string in = dir.file("aderenze.xlsx").string();
    write_workbook(in, table_of(kColumns, {{"A", 1, 1, 1, 1}}));
    // The directory "manca" is never created, so saving fails although the input is valid.
    const auto run = run_rwd({"adherence", in, "--out", dir.file("manca/risultati.xlsx").string()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_THAT(run.err, ::testing::StartsWith("Errore Salvataggio: "));
    // No JSON may appear when the save fails, so a caller never gets results together with exit
    // code 1.
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace rwd
