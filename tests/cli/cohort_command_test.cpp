/*
 * Runs the cohort command on small workbooks built in the tests and checks the JSON figures it
 * prints. The figures are chosen so that they can be worked out by hand from a few rows. Other
 * tests cover columns that are absent, which give placeholders and a normal exit, a mistyped cycle
 * length, which falls back to the default with a warning, and input that cannot be analysed, which
 * ends the run with exit code 1 and nothing on standard output.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "common/data/workbook_writer.h"
#include "run_rwd.h"
#include "table_literal.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::run_rwd;
using ::testing::HasSubstr;
using ::testing::StartsWith;

Cell day(int year, int month, int d) {
    return Cell(*DateTime::from_parts(year, month, d));
}

class RwdCohort : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name make the folder unique, so tests running in parallel
        // processes do not delete each other's files in TearDown.
        dir_ = fs::temp_directory_path() /
               ("rwd_cohort_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The file name is fixed, so a second call in the same test replaces the first workbook. Run
    // the command on one before building the next.
    std::string workbook(const Table& table) {
        const std::string path = (dir_ / "coorte.xlsx").string();
        write_workbook(path, table);
        return path;
    }

    fs::path dir_;
};

TEST_F(RwdCohort, PrintsTheThirteenFiguresInOrder) {
    // Patient a receives 348 + 348 = 696 mg over 30 days between the dates plus a 28-day cycle, 58
    // days in all: 12 mg a day, or 1.2 times the PDD of 10. Patient b receives 140 mg over 28
    // days, 5 a day, which is 1.0 times the PDD of 5.
    const std::string file =
        workbook(table_of({"CODE", "Sex", "pdd", "dos", "ddn", "mg_del"},
                          {{"a", "F", 10, day(2024, 3, 1), day(1984, 3, 1), 348},
                           {"a", "F", 20, day(2024, 3, 31), day(1984, 3, 1), 348},
                           {"b", "M", 5, day(2023, 5, 1), day(1990, 1, 1), 140}}));
    const auto run = run_rwd({"cohort", file});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // An ordered_json keeps the keys as printed; the plain json type would sort them and the order
    // check below would mean nothing.
    const auto shown = nlohmann::ordered_json::parse(run.out);
    std::vector<std::string> keys;
    for (const auto& [key, value] : shown.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Nr_tratt", "Nr_F", "Nr_M", "Age_M", "Age_F",
                                              "Age_M_group", "DI", "PDD_Variability",
                                              "df_sesso_minimo", "df_eta_per_code", "df_pdd_var",
                                              "frequenza_pddvar_percent", "df_casi_annuali"}));
    EXPECT_EQ(shown["Nr_tratt"], 2);
    EXPECT_EQ(shown["Nr_F"], 1);
    EXPECT_EQ(shown["Nr_M"], 1);
    // From 1 March 1984 to the first dispensing on 1 March 2024 is exactly 40 years. Counting the
    // later dispensing, 30 days on, would change the decimals.
    EXPECT_EQ(shown["Age_F"], "40.00 anni");
    EXPECT_EQ(shown["DI"], "110.00 %");  // the mean of 1.2 and 1.0
    // Each pair is a number of distinct PDDs and how many patients have it: b has one value and a
    // has two, so each count is 1, or 50 percent of the two patients.
    EXPECT_EQ(shown["PDD_Variability"], nlohmann::json::parse("[[1, 1], [2, 1]]"));
    EXPECT_EQ(shown["frequenza_pddvar_percent"], nlohmann::json::parse("[[1, 50.0], [2, 50.0]]"));
    EXPECT_EQ(
        shown["df_sesso_minimo"],
        nlohmann::json::parse(R"({"columns": ["code", "sex"], "rows": [["a", "F"], ["b", "M"]]})"));
    EXPECT_EQ(shown["df_pdd_var"]["rows"], nlohmann::json::parse(R"([["a", 2], ["b", 1]])"));
    EXPECT_EQ(shown["df_eta_per_code"]["columns"], nlohmann::json::parse(R"(["code", "age"])"));
    // Patient b first appears in 2023 and a in 2024, so each year has one incident case and no
    // prevalent one.
    EXPECT_EQ(shown["df_casi_annuali"],
              nlohmann::json::parse(R"({"columns": ["anno", "Totali", "Incidenti", "Prevalenti"],
                                        "rows": [[2023, 1, 1, 0], [2024, 1, 1, 0]]})"));
}

TEST_F(RwdCohort, FiguresWithoutTheirColumnsAreNotAvailable) {
    // None of the needed columns is present, yet the run succeeds: single figures become "N/D",
    // while the tables and the percentage list become null.
    const auto run = run_rwd({"cohort", workbook(table_of({"hospital"}, {{"Roma"}}))});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out),
              nlohmann::json::parse(R"({"Nr_tratt": "N/D", "Nr_F": "N/D", "Nr_M": "N/D",
                  "Age_M": "N/D", "Age_F": "N/D", "Age_M_group": "N/D", "DI": "N/D",
                  "PDD_Variability": "N/D", "df_sesso_minimo": null, "df_eta_per_code": null,
                  "df_pdd_var": null, "frequenza_pddvar_percent": null,
                  "df_casi_annuali": null})"));
}

TEST_F(RwdCohort, TheCycleLengthIsTheDashboardEntry) {
    // With a single dispensing the period is the cycle itself, so the index is 140 / (5 × cycle):
    // 100 % for the default 28 days, 200 % for 14 and 400 % for 7.
    const std::string file =
        workbook(table_of({"code", "pdd", "dos", "mg_del"}, {{"a", 5, day(2024, 3, 1), 140}}));
    // Returns the printed index together with standard error, so the callers can check the figure
    // and the warning from one run.
    const auto di = [&](const std::vector<std::string>& arguments) {
        const auto run = run_rwd(arguments);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        return std::make_pair(nlohmann::json::parse(run.out)["DI"].get<std::string>(), run.err);
    };
    EXPECT_EQ(di({"cohort", file}).first, "100.00 %");
    EXPECT_EQ(di({"cohort", file, "--cycle=14"}).first, "200.00 %");
    EXPECT_EQ(di({"cohort", file, "--cycle", " 7 "}).first, "400.00 %");
    // A cycle that is not a positive number does not stop the run: the index stays at the 28-day
    // value and the warning goes to standard error. The value is joined with "=", so "-2" cannot
    // be taken for an option.
    for (const char* typed : {"abc", "0", "-2"}) {
        const auto [text, err] = di({"cohort", file, std::string("--cycle=") + typed});
        EXPECT_EQ(text, "100.00 %") << typed;
        EXPECT_THAT(err, StartsWith("Giorni Ciclo (Global): Err")) << typed;
    }
}

TEST_F(RwdCohort, FailuresAsTheWindowReportsThem) {
    const std::string prefix =
        "Errore Analisi: Si è verificato un errore critico durante l'analisi: ";
    const auto missing = run_rwd({"cohort", (dir_ / "manca.xlsx").string()});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_THAT(missing.err, StartsWith(prefix));
    EXPECT_EQ(missing.out, "");

    // A text where a PDD is expected must be quoted in the message, so that the user can find the
    // cell.
    const auto text_pdd = run_rwd({"cohort", workbook(table_of({"code", "pdd", "dos", "mg_del"},
                                                               {{"a", "x", day(2024, 3, 1), 1}}))});
    EXPECT_EQ(text_pdd.exit_code, 1);
    EXPECT_THAT(text_pdd.err, StartsWith(prefix));
    EXPECT_THAT(text_pdd.err, HasSubstr("'x'"));

    // The row number is the one seen in the sheet: the heading is row 1, so the second data row is
    // row 3. The column is named in its normalised form, mg_del, although the heading is written
    // MG_DEL.
    const auto negative = run_rwd({"cohort", workbook(table_of({"Code", "PDD", "dos", "MG_DEL"},
                                                               {{"a", 10, day(2024, 3, 1), 1},
                                                                {"a", 10, day(2024, 3, 2), -1}}))});
    EXPECT_EQ(negative.exit_code, 1);
    EXPECT_EQ(negative.err, prefix + "Valore negativo in 'mg_del' alla riga 3: -1\n");
    EXPECT_EQ(negative.out, "");

    // A missing file argument is a usage error with exit code 2, distinct from the 1 of a failed
    // analysis.
    EXPECT_EQ(run_rwd({"cohort"}).exit_code, 2);
}

}  // namespace
}  // namespace rwd
