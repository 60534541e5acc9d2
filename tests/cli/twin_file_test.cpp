/*
 * Runs a list of commands once on the demo workbook and once on its CSV twin and demands equal
 * results. File names and output directories differ between the two runs, so the twin's texts are
 * rewritten to the workbook's names before they are compared. Where a command writes a workbook,
 * the two packages are compared part by part.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "every_command.h"
#include "run_rwd.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::run_rwd;

const std::string kWorkbook = RWD_EXAMPLES "/dispensazioni_demo.xlsx";
const std::string kTwin = RWD_EXAMPLES "/dispensazioni_demo.csv";

// Searching resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The demo workbook and its CSV twin (";", decimal comma, dd/mm/yyyy, UTF-8
// with BOM, CRLF) hold the same cells, so every command says and writes the
// same about them.
class TwinFile : public ::testing::Test {
  protected:
    // The process id keeps parallel runs apart, and each kind gets its own directory so that both
    // can write an out.xlsx.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rwd_twin_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "xlsx");
        fs::create_directories(dir_ / "csv");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(TwinFile, EveryCommandGivesTheSameOutputs) {
    const std::vector<std::vector<std::string>>& commands = test::every_command_on_a_file();
    for (const auto& command : commands) {
        SCOPED_TRACE(command.front());
        std::vector<test::RunResult> runs;
        for (const std::string kind : {"xlsx", "csv"}) {
            std::vector<std::string> arguments = command;
            // FILE and OUT are placeholders in the shared command list; the other arguments pass
            // through as they are.
            for (std::string& argument : arguments) {
                if (argument == "FILE")
                    argument = kind == "xlsx" ? kWorkbook : kTwin;
                if (argument == "OUT")
                    argument = (dir_ / kind / "out.xlsx").string();
            }
            runs.push_back(run_rwd(arguments));
        }
        // The loop above fixes the order: 0 is the workbook, 1 the CSV. The reference is taken
        // after the last push_back, which could otherwise move the elements.
        test::RunResult& twin = runs[1];
        for (std::string* text : {&twin.out, &twin.err}) {
            replace_all(*text, "dispensazioni_demo.csv", "dispensazioni_demo.xlsx");
            replace_all(*text, (dir_ / "csv").string(), (dir_ / "xlsx").string());
        }
        // Only the CSV run describes its format, so that key is checked and erased before the rest
        // is compared as JSON.
        if (command.front() == "info") {
            nlohmann::json shown = nlohmann::json::parse(twin.out);
            EXPECT_EQ(shown["lbl_file_format"],
                      "CSV: separatore \";\", decimale \",\", date dd/mm/yyyy, codifica UTF-8 con "
                      "BOM");
            shown.erase("lbl_file_format");
            EXPECT_EQ(shown, nlohmann::json::parse(runs[0].out));
        } else {
            EXPECT_EQ(twin.out, runs[0].out);
        }
        EXPECT_EQ(twin.exit_code, runs[0].exit_code);
        EXPECT_EQ(twin.err, runs[0].err);
        const fs::path written = dir_ / "xlsx" / "out.xlsx";
        if (fs::exists(written)) {
            // Every part but the time of writing.
            test::Parts workbook = test::read_zip(written);
            test::Parts from_twin = test::read_zip(dir_ / "csv" / "out.xlsx");
            workbook.erase("docProps/core.xml");
            from_twin.erase("docProps/core.xml");
            // Guards against two nearly empty packages passing as equal.
            EXPECT_GT(workbook.size(), 3u);
            EXPECT_EQ(from_twin.size(), workbook.size());
            for (auto& [part, text] : from_twin) {
                // The measures' parameters name the file they come from.
                replace_all(text, "dispensazioni_demo.csv", "dispensazioni_demo.xlsx");
                // Comparing inside EXPECT_TRUE keeps a failure to the part's name instead of
                // printing two whole parts.
                EXPECT_TRUE(text == workbook[part]) << part << " differs";
            }
            // Both outputs go before the next command; otherwise one that writes nothing would be
            // judged by these leftovers.
            fs::remove(written);
            fs::remove(dir_ / "csv" / "out.xlsx");
        }
    }
}

}  // namespace
}  // namespace rwd
