// Outputs named .csv: the same tables as the workbooks, written as CSV, and the files a CSV of
// several sheets writes beside it never replace an input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "common/data/csv/csv_writer.h"
#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "run_rwd.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::folder_entries;
using test::run_rwd;
using test::TempDir;

Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

class RwdCsvOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        raw_ = dir_.file("grezzo.xlsx").string();
        // The values are picked for what CSV can spoil: "=A1" could be read as a formula, "007"
        // could lose its zeros, and 10.5 needs a decimal comma. The last two rows share code and
        // date, so an aggregation merges them.
        write_workbook(raw_, table_of({"code", "dos", "drug_id", "mg", "sex"},
                                      {{"=A1", day(2024, 1, 5), "DRUG_A", 10.5, "F"},
                                       {"007", day(2024, 3, 1), "DRUG_A", 30, "M"},
                                       {"007", day(2024, 3, 1), "DRUG_A", 5, "M"}}));
    }

    // The bytes a run to `xlsx` and a run to `csv` wrote: the CSV is the workbook's table.
    void expect_csv_twin(const std::vector<std::string>& args, const std::string& xlsx,
                         const std::string& csv) {
        std::vector<std::string> to_xlsx = args;
        to_xlsx.insert(to_xlsx.end(), {"--out", xlsx});
        std::vector<std::string> to_csv = args;
        to_csv.insert(to_csv.end(), {"--out", csv});
        const auto workbook_run = run_rwd(to_xlsx);
        // Inside a helper an ASSERT leaves only the helper. The calling test goes on with its own
        // checks, so one failed run can show up as several failures.
        ASSERT_EQ(workbook_run.exit_code, 0) << workbook_run.err;
        const auto csv_run = run_rwd(to_csv);
        ASSERT_EQ(csv_run.exit_code, 0) << csv_run.err;
        // The output format must not change what the command warns about.
        EXPECT_EQ(csv_run.err, workbook_run.err);
        EXPECT_EQ(nlohmann::json::parse(csv_run.out)["rows"],
                  nlohmann::json::parse(workbook_run.out)["rows"]);
        // The expected bytes come from reading the workbook back and passing it to the library's
        // CSV writer, so the two files are compared in full and not just by row count.
        EXPECT_EQ(file_bytes(csv), csv_text(read_workbook(xlsx)));
    }

    TempDir dir_;
    std::string raw_;
};

TEST_F(RwdCsvOutput, AggregateWritesTheSameTableAsCsv) {
    expect_csv_twin({"aggregate", raw_, "--group", "code,dos", "--max", "drug_id,sex", "--sum",
                     "mg", "--start-id", "1", "--op-id", "OP"},
                    dir_.file("agg.xlsx").string(), dir_.file("agg.csv").string());
    const std::string text = file_bytes(dir_.file("agg.csv"));
    // The file starts with the UTF-8 byte order mark, separates fields with semicolons and ends
    // lines with CRLF. The last hex escape stops at the "i" of "id"; a first heading starting with
    // a letter from a to f would be swallowed by the escape and need a separate literal.
    EXPECT_THAT(text,
                ::testing::StartsWith("\xEF\xBB\xBFid;id_oper;code;sex;drug_id;dos;mg;pdd\r\n"));
    // The text "=A1" gains a leading apostrophe so that a spreadsheet does not evaluate it. Dates
    // are written day first and 10.5 as 10,5.
    EXPECT_THAT(text, ::testing::HasSubstr(";'=A1;F;DRUG_A;05/01/2024;10,5;"));
    // The leading zeros of the code survive, and 30 + 5 gives 35 without decimals.
    EXPECT_THAT(text, ::testing::HasSubstr(";007;M;DRUG_A;01/03/2024;35;"));
}

TEST_F(RwdCsvOutput, PseudoWritesTheDictionaryBesideTheData) {
    const std::string csv = dir_.file("pseudo.csv").string();
    const auto run = run_rwd({"pseudo", raw_, "--out", csv});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["file"], csv);
    const std::string xlsx = dir_.file("pseudo.xlsx").string();
    ASSERT_EQ(run_rwd({"pseudo", raw_, "--out", xlsx}).exit_code, 0);
    // Two separate runs are compared here, which holds only as long as the same input gives the
    // same codes each time.
    EXPECT_EQ(file_bytes(csv), csv_text(read_workbook(xlsx)));
    // A CSV file holds one table, so the workbook's second sheet goes to a sibling file named
    // after the output's stem.
    EXPECT_EQ(file_bytes(dir_.file("pseudo_Dizionario_code.csv")),
              csv_text(test::read_sheet(xlsx, 2)));
    // The complete listing also proves that no temporary file is left in the folder.
    EXPECT_EQ(folder_entries(dir_.file("")),
              (std::vector<std::string>{"grezzo.xlsx", "pseudo.csv", "pseudo.xlsx",
                                        "pseudo_Dizionario_code.csv"}));
}

TEST_F(RwdCsvOutput, AFileBesideTheCsvThatIsTheInputIsRefused) {
    // The link has the name the dictionary file would get, and writing through it would overwrite
    // the raw workbook. The two paths differ as text, so the command has to resolve the link to
    // notice the clash.
    fs::create_symlink(raw_, dir_.file("pseudo_Dizionario_code.csv"));
    const std::string before = file_bytes(raw_);
    const auto run = run_rwd({"pseudo", raw_, "--out", dir_.file("pseudo.csv").string()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, ::testing::HasSubstr("Un CSV di più fogli scrive anche \"" +
                                              dir_.file("pseudo_Dizionario_code.csv").string() +
                                              "\", che è il file di origine \"" + raw_ + "\""));
    EXPECT_EQ(file_bytes(raw_), before);
    // There is no pseudo.csv in the listing: the refusal comes before the main file is written.
    EXPECT_EQ(folder_entries(dir_.file("")),
              (std::vector<std::string>{"grezzo.xlsx", "pseudo_Dizionario_code.csv"}));
}

}  // namespace
}  // namespace rwd
