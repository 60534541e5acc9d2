/*
 * Checks that a table split over several files gives the same results as the whole file. The
 * fixture cuts the demo workbook into an xlsx and a csv part; the main test runs each listed
 * command on the whole and on the parts, then compares exit codes, printed text and written
 * packages after evening out the differences that are expected. Two shorter tests cover a folder
 * given as input and a file that does not belong to the set.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string>
#include <vector>

#include "common/data/table_file.h"
#include "common/data/table_ops.h"
#include "common/data/workbook_reader.h"
#include "every_command.h"
#include "run_rwd.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::run_rwd;

const std::string kWorkbook = RWD_EXAMPLES "/dispensazioni_demo.xlsx";

// The search goes on after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would not end.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The range is half open: (2, 5) gives 2, 3, 4. `from` must not exceed `to`, because the unsigned
// difference would wrap.
std::vector<std::size_t> row_range(std::size_t from, std::size_t to) {
    std::vector<std::size_t> rows(to - from);
    std::iota(rows.begin(), rows.end(), from);
    return rows;
}

// The demo split in two: the first rows as a workbook, the rest as a CSV with its columns in
// reverse order, in a folder of their own whose name order is the rows' order.
class SeveralFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder_);
        fs::create_directories(dir_.file("whole"));
        fs::create_directories(dir_.file("set"));
        const Table demo = read_workbook(kWorkbook);
        rows_ = demo.row_count();
        // For the demo's 4065 rows the first part gets 2032 and the second 2033.
        const std::size_t half = rows_ / 2;
        write_table_file(first_, take_rows(demo, row_range(0, half)));
        std::vector<std::size_t> reversed(demo.column_count());
        // Filling from the back makes the positions fall: three columns give 2, 1, 0.
        std::iota(reversed.rbegin(), reversed.rend(), std::size_t{0});
        write_table_file(second_, select(take_rows(demo, row_range(half, rows_)), reversed));
    }

    test::TempDir dir_;
    // Initialised from dir_, which must therefore stay declared above it, just as first_ and
    // second_ need folder_.
    const fs::path folder_ = dir_.file("mesi");
    const std::string first_ = (folder_ / "1_gennaio.xlsx").string();
    const std::string second_ = (folder_ / "2_febbraio.csv").string();
    std::size_t rows_ = 0;
};

TEST_F(SeveralFiles, EveryCommandGivesWhatTheWholeFileGives) {
    const std::vector<std::vector<std::string>>& commands = test::every_command_on_a_file();
    const std::string set_name = "1_gennaio.xlsx, 2_febbraio.csv";
    for (const auto& command : commands) {
        SCOPED_TRACE(command.front());
        std::vector<test::RunResult> runs;
        // The order matters below: runs[0] is the whole file and runs[1] the set.
        for (const std::string kind : {"whole", "set"}) {
            std::vector<std::string> arguments;
            for (const std::string& argument : command) {
                // FILE and OUT are placeholders in the command list. For the set, FILE becomes two
                // arguments, and each kind writes into its own folder.
                if (argument == "FILE" && kind == "whole") {
                    arguments.push_back(kWorkbook);
                } else if (argument == "FILE") {
                    arguments.push_back(first_);
                    arguments.push_back(second_);
                } else if (argument == "OUT") {
                    arguments.push_back(dir_.file(kind + "/out.xlsx").string());
                } else {
                    arguments.push_back(argument);
                }
            }
            runs.push_back(run_rwd(arguments));
        }
        test::RunResult& set = runs[1];
        // Messages may contain the output path, which differs only by folder, so the set's folder
        // is rewritten before the texts are compared.
        for (std::string* text : {&set.out, &set.err})
            replace_all(*text, dir_.file("set").string(), dir_.file("whole").string());
        if (command.front() == "info") {
            nlohmann::json shown = nlohmann::json::parse(set.out);
            nlohmann::json whole = nlohmann::json::parse(runs[0].out);
            // The count with Italian thousands marks.
            ASSERT_EQ(rows_, 4065u);
            const std::string counted = "2 file · 4.065 righe";
            EXPECT_EQ(shown["lbl_loaded_file"], "📁 " + counted);
            EXPECT_EQ(shown["lbl_dashboard_file"], "File Attivo: " + counted);
            // These labels depend on the number and format of the files loaded, so they are taken
            // out of both objects and the rest must match exactly.
            for (const char* key : {"lbl_loaded_file", "lbl_dashboard_file", "lbl_file_format"}) {
                shown.erase(key);
                whole.erase(key);
            }
            EXPECT_EQ(shown, whole);
        } else {
            EXPECT_EQ(set.out, runs[0].out);
        }
        EXPECT_EQ(set.exit_code, runs[0].exit_code);
        EXPECT_EQ(set.err, runs[0].err);
        const fs::path written = dir_.file("whole/out.xlsx");
        if (fs::exists(written)) {
            test::Parts whole = test::read_zip(written);
            test::Parts from_set = test::read_zip(dir_.file("set/out.xlsx"));
            // The core properties part holds metadata such as the creation time, which can differ
            // between two runs with equal data.
            whole.erase("docProps/core.xml");
            from_set.erase("docProps/core.xml");
            EXPECT_GT(whole.size(), 3u);
            EXPECT_EQ(from_set.size(), whole.size());
            for (auto& [part, text] : from_set) {
                // The measures' parameters name the files they come from.
                replace_all(text, set_name, "dispensazioni_demo.xlsx");
                // Comparing inside EXPECT_TRUE keeps a failure short: it names the part instead of
                // printing two whole XML texts.
                EXPECT_TRUE(text == whole[part]) << part << " differs";
            }
            // Both files go before the next command, or one that writes nothing would be judged by
            // this leftover.
            fs::remove(written);
            fs::remove(dir_.file("set/out.xlsx"));
        }
    }
}

// The digit at the start of each name puts the parts in row order. Equal output also shows that
// the csv's reversed columns are matched by heading and not by position.
TEST_F(SeveralFiles, AFolderIsReadAsItsFilesInNameOrder) {
    const test::RunResult whole = run_rwd({"preview", kWorkbook, "--rows", "0", "--json"});
    const test::RunResult folder = run_rwd({"preview", folder_.string(), "--rows", "0", "--json"});
    EXPECT_EQ(folder.exit_code, 0) << folder.err;
    EXPECT_EQ(folder.out, whole.out);
}

TEST_F(SeveralFiles, AFileOfAnotherTableFailsNamingIt) {
    const std::string stranger = dir_.file("listino.csv").string();
    // Neither heading occurs in the demo, and the message must name this file, not the valid one
    // given before it.
    std::ofstream(stranger) << "farmaco;prezzo\nX;3\n";
    const test::RunResult run = run_rwd({"preview", first_, stranger});
    EXPECT_NE(run.exit_code, 0);
    EXPECT_THAT(run.err, ::testing::HasSubstr("listino.csv non ha nessuna colonna in comune"));
}

}  // namespace
}  // namespace rwd
