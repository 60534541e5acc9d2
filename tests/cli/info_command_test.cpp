/*
 * Checks that the info command prints the same texts a Dashboard object holds after the same
 * steps. Most expected values are taken from a real Dashboard driven inside the test process, and
 * a few are also written out so that a shared mistake would show. The tests also cover a cycle
 * length that is refused but does not stop the run, and workbooks that cannot be read, where the
 * dashboard's preview text becomes the error message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "common/data/workbook_writer.h"
#include "run_rwd.h"
#include "suite/dashboard.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::run_rwd;

class RwdInfo : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep parallel test processes out of each other's folder,
        // which TearDown deletes whole.
        dir_ = fs::temp_directory_path() /
               ("rwd_info_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        Table t;
        // The columns mix kinds on purpose: drug_id holds the padded text " 12 " beside the number
        // 9, and PDD holds 2.5 beside the text "x". The first is still listed, the second is not.
        Column dos = t.new_column(), drug = t.new_column(), pdd = t.new_column();
        dos.push(Cell(*DateTime::from_parts(2023, 1, 1)));
        dos.push(Cell(*DateTime::from_parts(2023, 12, 31)));
        drug.push(Cell(" 12 "));
        drug.push(Cell(9));
        pdd.push(Cell(2.5));
        pdd.push(Cell("x"));
        t.add_column(Cell("dos"), std::move(dos));
        t.add_column(Cell("drug_id"), std::move(drug));
        t.add_column(Cell("PDD"), std::move(pdd));
        file_ = (dir_ / "lavoro.xlsx").string();
        write_workbook(file_, t);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // What the dashboard itself shows after the same steps.
    nlohmann::json dashboard_after(const std::string& cycle, const std::string& file) {
        SuiteState state;
        std::vector<std::string> printed;
        // The callback stores lines in printed by reference, so the list and the state are
        // declared before the dashboard and outlive it.
        Dashboard d(state, [&](const std::string& line) { printed.push_back(line); });
        // The cycle is set before the file is loaded, so the projected date is computed with it.
        d.update_global_gciclo(cycle);
        d.load_universal_file(file);
        return {{"lbl_loaded_file", d.lbl_loaded_file.text},
                {"lbl_dashboard_file", d.lbl_dashboard_file.text},
                {"lbl_gciclo_status", d.lbl_gciclo_status.text},
                {"lbl_date_min", d.lbl_date_min.text},
                {"lbl_date_max", d.lbl_date_max.text},
                {"lbl_date_proj", d.lbl_date_proj.text},
                {"lbl_date_diff", d.lbl_date_diff.text},
                {"lbl_unique_hospitals", d.lbl_unique_hospitals.text},
                {"lbl_unique_drugs", d.lbl_unique_drugs.text},
                {"lbl_unique_pdds", d.lbl_unique_pdds.text},
                {"txt_dashboard_preview", d.txt_dashboard_preview},
                {"stdout", printed}};
    }

    fs::path dir_;
    std::string file_;
};

TEST_F(RwdInfo, PrintsWhatTheDashboardShows) {
    const auto run = run_rwd({"info", file_, "--cycle=30"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto shown = nlohmann::json::parse(run.out);
    // Plain json objects compare without regard to key order; the last check of this test looks at
    // the order separately.
    EXPECT_EQ(shown, dashboard_after("30", file_));
    EXPECT_EQ(shown["lbl_gciclo_status"], "OK (30 gg)");
    // The latest date is 31 December 2023, and 30 days later is 30 January 2024.
    EXPECT_EQ(shown["lbl_date_proj"], "Max dmaxT + GCiclo: 30/01/2024");
    // The text loses its outer spaces, and 12 stands before 9, which is not their order as
    // numbers.
    EXPECT_EQ(shown["lbl_unique_drugs"], "Drug ID: 12, 9");
    EXPECT_EQ(shown["lbl_unique_pdds"], "PDD: N/D");  // a number beside a text fails the list
    // The preview fails on this data, yet the run has exit code 0: an error in the preview of a
    // file that could be read is part of the output.
    EXPECT_EQ(shown["txt_dashboard_preview"].get<std::string>().rfind("Errore nell'anteprima: ", 0),
              0u);
    EXPECT_EQ(nlohmann::ordered_json::parse(run.out).begin().key(), "lbl_loaded_file");
}

TEST_F(RwdInfo, CycleTextIsCheckedAsTyped) {
    // Text, a negative number and a fraction are all refused. The status shows "Err" and the
    // projection keeps the default 28 days: 31 December 2023 plus 28 is 28 January 2024.
    for (const char* cycle : {"abc", "-2", "28.5"}) {
        // The value is a separate argument here, so "-2" must reach the command as the value of
        // --cycle and not be parsed as an option.
        const auto run = run_rwd({"info", file_, "--cycle", cycle});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const auto shown = nlohmann::json::parse(run.out);
        EXPECT_EQ(shown["lbl_gciclo_status"], "Err") << cycle;
        EXPECT_EQ(shown["lbl_date_proj"], "Max dmaxT + GCiclo: 28/01/2024") << cycle;
    }
    EXPECT_EQ(run_rwd({"info"}).exit_code, 2);
}

TEST_F(RwdInfo, AWorkbookThatCannotBeReadFailsWithTheDashboardsText) {
    const fs::path not_a_workbook = dir_ / "testo.xlsx";
    std::ofstream(not_a_workbook) << "non una cartella di lavoro";
    // Two ways to fail: manca.xlsx does not exist, while testo.xlsx exists but holds plain text.
    for (const fs::path& file : {dir_ / "manca.xlsx", not_a_workbook}) {
        const auto run = run_rwd({"info", file.string(), "--cycle=abc"});
        EXPECT_EQ(run.exit_code, 1) << file;
        EXPECT_EQ(run.out, "") << file;
        // The error text is not fixed here but taken from the dashboard for the same file, so the
        // command has to report it unchanged apart from the final newline.
        const std::string preview = dashboard_after("abc", file.string())["txt_dashboard_preview"];
        EXPECT_THAT(preview, ::testing::StartsWith("Errore nell'anteprima: "));
        EXPECT_EQ(run.err, preview + "\n");
    }
    // A folder stands for its working files: here the one that cannot be read.
    const auto folder = run_rwd({"info", dir_.string(), "--cycle=abc"});
    // The folder also holds the readable lavoro.xlsx from SetUp, which does not save the run: one
    // unreadable file is enough to fail it.
    EXPECT_EQ(folder.exit_code, 1);
    EXPECT_EQ(folder.err, dashboard_after("abc", not_a_workbook.string())["txt_dashboard_preview"]
                                  .get<std::string>() +
                              "\n");
}

}  // namespace
}  // namespace rwd
