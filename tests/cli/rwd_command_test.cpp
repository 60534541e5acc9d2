/*
 * Tests the general behaviour of the command line, chiefly through `preview` and `sample`: help,
 * wrong usage, failed reads and saves, and the printed result. Exit code 0 stands for success, 1
 * for a run that failed and 2 for wrong usage. One fixture generates a sample workbook once and
 * lets its tests compare the program's output with what the library reads from the same file. A
 * separate guard limits file sizes to imitate a full disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>

#include "cli/json_table.h"
#include "common/data/table_ops.h"
#include "common/data/table_text.h"
#include "common/data/workbook_reader.h"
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

TEST(RwdCommandLine, HelpExplainsEverySubcommandAndOption) {
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> mentions;
    } cases[] = {
        {{"--help"}, {"preview", "sample"}},
        {{"preview", "--help"}, {"FILE", "--rows", "--json"}},
        {{"sample", "--help"}, {"--patients", "--out", "--seed"}},
    };
    for (const auto& c : cases) {
        const auto run = run_rwd(c.arguments);
        EXPECT_EQ(run.exit_code, 0) << c.arguments[0];
        for (const auto& word : c.mentions)
            EXPECT_THAT(run.out, HasSubstr(word));
    }
}

TEST(RwdCommandLine, WrongUsageExitsWithTwo) {
    const TempDir dir;
    const std::string out = dir.file("x.xlsx").string();
    // The cases cover a missing or unknown subcommand, a missing required argument, an unknown
    // option, and values that are malformed or out of range. The longest seed has 20 nines, which
    // is more than an unsigned 64-bit integer can hold.
    const std::vector<std::string> cases[] = {
        {},
        {"nessuno"},
        {"preview"},
        {"preview", "a.xlsx", "--rows", "-1"},
        {"preview", "a.xlsx", "--rows=abc"},
        {"preview", "a.xlsx", "--colonne", "3"},
        {"sample", "--out", out},
        {"sample", "--patients", "0", "--out", out},
        {"sample", "--patients", "500001", "--out", out},
        {"sample", "--patients", "10", "--out", out, "--seed", "-1"},
        {"sample", "--patients", "10", "--out", out, "--seed", "x"},
        {"sample", "--patients", "10", "--out", out, "--seed", "99999999999999999999"},
        {"sample", "--patients", "10", "--out", ""},
        {"sample", "--patients", "10", "--out="},
    };
    for (const auto& arguments : cases) {
        const auto run = run_rwd(arguments);
        EXPECT_EQ(run.exit_code, 2) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(run.err.empty()) << ::testing::PrintToString(arguments);
    }
    // Most of the sample cases name this path, so it also shows that wrong usage is noticed before
    // anything is written.
    EXPECT_FALSE(fs::exists(out));
}

// The sample is generated once for the whole suite to save process runs. The tests share it, so
// they must only read the file, the table and the summary.
class RwdWithSample : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        file_ = dir_->file("campione.xlsx").string();
        const auto run = run_rwd({"sample", "--patients", "30", "--out", file_, "--seed", "5"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        // Reached only if the run succeeded, because the assertion above returns early. The
        // pointer then stays null, and deleting it in the teardown does nothing.
        table_ = new Table(read_workbook(file_));
        summary_ = nlohmann::json::parse(run.out);
    }
    static void TearDownTestSuite() {
        delete table_;
        delete dir_;
    }

    // Builds the expected preview by taking positions 0 to rows - 1. Callers pass no more than the
    // row count: for `--rows 100000` the case below lists the real count instead.
    static Table first(std::size_t rows) {
        std::vector<std::size_t> positions(rows);
        std::iota(positions.begin(), positions.end(), std::size_t{0});
        return take_rows(*table_, positions);
    }

    static inline TempDir* dir_ = nullptr;
    static inline std::string file_;
    static inline Table* table_ = nullptr;
    static inline nlohmann::json summary_;
};

TEST_F(RwdWithSample, SampleWritesTheGeneratedRowsAndSaysHowMany) {
    EXPECT_EQ(summary_["rows"], table_->row_count());
    EXPECT_EQ(summary_["patients"], 30);
    EXPECT_EQ(summary_["file"], file_);
    // With 30 patients, more than 30 rows means that at least one patient has several.
    EXPECT_GT(table_->row_count(), 30u);
    EXPECT_EQ(table_->name_text(0), "code");
    EXPECT_EQ(table_->cell(0, 0), Cell("PZ0000001"));
}

TEST_F(RwdWithSample, SameSeedSameWorkbook) {
    TempDir dir;
    const std::string again = dir.file("di_nuovo.xlsx").string();
    ASSERT_EQ(run_rwd({"sample", "--patients=30", "--out=" + again, "--seed=5"}).exit_code, 0);
    // Compares the cells as read back, not the bytes of the two packages.
    EXPECT_EQ(describe(read_workbook(again)), describe(*table_));
}

TEST_F(RwdWithSample, PreviewPrintsTheFirstRowsAsTheSuiteReadsThem) {
    // Without the option ten rows are shown, 0 asks for all of them, and a number beyond the end
    // gives what there is. The third case puts the option before the file name.
    const struct {
        std::vector<std::string> arguments;
        std::size_t rows;
    } cases[] = {
        {{"preview", file_}, 10},
        {{"preview", file_, "--rows", "3"}, 3},
        {{"preview", "--rows=1", file_}, 1},
        {{"preview", file_, "--rows", "0"}, table_->row_count()},
        {{"preview", file_, "--rows", "100000"}, table_->row_count()},
    };
    for (const auto& c : cases) {
        const auto run = run_rwd(c.arguments);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, table_text(first(c.rows)) + "\n") << c.rows;
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(RwdWithSample, PreviewJsonHoldsTheSameCells) {
    const auto run = run_rwd({"preview", file_, "--rows", "4", "--json"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto parsed = nlohmann::json::parse(run.out);
    const Table expected = first(4);
    ASSERT_EQ(parsed["columns"].size(), expected.column_count());
    ASSERT_EQ(parsed["rows"].size(), 4u);
    for (std::size_t c = 0; c < expected.column_count(); ++c) {
        // Headings go through the same conversion as cells, so a heading that is not text keeps
        // its JSON type.
        EXPECT_EQ(parsed["columns"][c], cell_json(view_of(expected.name(c))));
        for (std::size_t r = 0; r < 4; ++r) {
            EXPECT_EQ(parsed["rows"][r][c], cell_json(expected.view(r, c))) << r << "," << c;
        }
    }
    EXPECT_THAT(run.out, HasSubstr("T00:00:00\""));  // dates as ISO date-times
}

TEST(RwdCommandLine, FailuresAreReportedWithExitOneAndLeaveNoFile) {
    TempDir dir;
    // A folder that already bears the output name makes the save fail at a path whose parent does
    // exist, unlike the case with `manca`.
    fs::create_directory(dir.file("cartella.xlsx"));
    const std::string text_file = dir.file("testo.xlsx").string();
    std::ofstream(text_file) << "non sono un file xlsx";
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"preview", dir.file("assente.xlsx").string()}, "Errore: "},
        {{"preview", text_file}, "Errore: "},
        {{"sample", "--patients", "5", "--out", (dir.file("manca") / "x.xlsx").string()},
         "Errore: Impossibile salvare"},
        {{"sample", "--patients", "5", "--out", dir.file("cartella.xlsx").string()},
         "Errore: Impossibile salvare"},
    };
    for (const auto& c : cases) {
        const auto run = run_rwd(c.arguments);
        EXPECT_EQ(run.exit_code, 1) << c.arguments[1];
        EXPECT_THAT(run.err, StartsWith(c.message));
        EXPECT_EQ(run.out, "");
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.file(""))) {
        left.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"cartella.xlsx", "testo.xlsx"}));
}

// An empty $OUT in a script must not pass for "no output wanted" or for a failed save.
TEST(RwdCommandLine, AnEmptyOutputNameSaysThatNoNameWasGiven) {
    // No a.xlsx is created for this test. Exit code 2 together with the message about the name
    // shows that the empty value is caught before the input is opened.
    const std::vector<std::vector<std::string>> cases = {
        {"sample", "--patients", "10", "--out", ""},
        {"span", "a.xlsx", "--out", ""},
        {"aggregate", "a.xlsx", "--group", "code", "--max", "sex", "--sum", "mg", "--out", ""},
        {"ttd", "a.xlsx", "--gap", "0", "--close", "01-01-2026", "--out", ""},
        {"km", "a.xlsx", "--gap", "0", "--close", "01-01-2026", "--out", ""},
        {"adherence", "a.xlsx", "--out", ""},
        {"adherence-measures", "a.xlsx", "--out", ""},
        {"pseudo", "a.xlsx", "--out", ""},
        {"keygen", "--out", ""},
    };
    for (const auto& arguments : cases) {
        const auto run = run_rwd(arguments);
        EXPECT_EQ(run.exit_code, 2) << ::testing::PrintToString(arguments);
        EXPECT_THAT(run.err, HasSubstr("--out: non è stato indicato il nome del file"))
            << ::testing::PrintToString(arguments);
    }
}

// Files of this process and its children may not grow past `bytes` while it
// lives, as on a disk that fills up; writes past it fail instead of killing.
class FileSizeLimit {
  public:
    // A spawned child inherits both the limit and the ignored signal. With SIGXFSZ ignored, a
    // write past the limit returns an error that the program can report.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        saved_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is lifted before the signal handler comes back, so a large write in between cannot
    // kill the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, saved_signal_);
    }
    // A copy would restore the saved settings a second time, perhaps while another guard is still
    // meant to hold.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*saved_signal_)(int) = nullptr;
};

TEST(RwdCommandLine, ASampleThatCannotBeWrittenWholeFailsAndKeepsTheFile) {
    TempDir dir;
    const std::string file = dir.file("keep.xlsx").string();
    // A small sample is saved first without a limit, so that there is an earlier file for the
    // failed run to preserve.
    ASSERT_EQ(run_rwd({"sample", "--patients", "1", "--out", file}).exit_code, 0);
    std::ifstream in(file, std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(in), {}};
    test::RunResult run;
    {
        // The limit is 20480 bytes, too little for 2000 patients. It also covers the files that
        // capture the child's output, and it ends with this block, before the results are checked.
        const FileSizeLimit limit(20 * 1024);
        run = run_rwd({"sample", "--patients", "2000", "--out", file});
    }
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_THAT(run.err, StartsWith("Errore: Impossibile salvare \"" + file + "\": "));
    EXPECT_EQ(run.out, "");
    std::ifstream again(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), before);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.file("")))
        left.push_back(entry.path().filename().string());
    // A partly written temporary file left beside the target would appear here as a second name.
    EXPECT_EQ(left, std::vector<std::string>{"keep.xlsx"});
}

}  // namespace
}  // namespace rwd
