/*
 * Checks how several working files, CSV, text or workbook, are read as one table. The usual
 * yardstick is a single CSV with all the rows typed in: read_working_file on it must describe the
 * same table as read_working_files on the parts. Other tests cover the expansion of a folder into
 * its files, the errors that name the offending file or folder, and the short label for a list of
 * paths. Files are written to a folder made for each test, while the label test works on plain
 * strings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/data/error.h"
#include "common/data/workbook_writer.h"
#include "common/data/working_files.h"
#include "table_literal.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, made before it and removed with all its contents after.
// Process id and test name are both in the folder's name, so tests running at the same time in
// separate processes do not meet.
class WorkingFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("rwd_files_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Creates the parent folders first, so a name like "mesi/2020-02.csv" works as it is. Binary
    // mode keeps the bytes as given, and the temporary stream has closed by the time the path is
    // returned. An existing file of the same name is overwritten.
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A workbook holding what the CSV `bytes` read as, so that the set mixes both kinds.
    std::string write_as_workbook(const std::string& name, const std::string& bytes) {
        // The CSV reader decides the kinds, and the workbook then stores them: "12" goes in as an
        // integer, not as text.
        const std::string csv = write(name + ".csv", bytes);
        const std::string path = (dir_ / name).string();
        write_workbook(path, read_working_file(csv).table);
        // The intermediate CSV would otherwise remain beside the workbook as a second file with
        // the same rows.
        fs::remove(csv);
        return path;
    }

    fs::path dir_;
};

TEST_F(WorkingFiles, SeveralFilesReadAsOneFileHoldingAllRows) {
    // Columns in another order, one missing from a file, one new in a later file, a name
    // twice, and a file with a header but no rows.
    const std::string january = write("gennaio.csv",
                                      "code;dos;mg;ospedale;nota;nota\n"
                                      "A1;05/01/2020;200;H1;x;y\n"
                                      "B2;07/01/2020;100;H2;;z\n");
    const std::string february = write_as_workbook("febbraio.xlsx",
                                                   "dos;code;nota;ATC;mg\n"
                                                   "03/02/2020;A1;w;L04;250\n"
                                                   "09/02/2020;C3;;L01;50\n");
    // Just a header: it must add no rows and upset neither the columns nor their kinds.
    const std::string march = write("marzo.txt", "mg;code;dos\n");
    const std::string april = write("aprile.csv",
                                    "nota;nota;code;mg;dos;ATC\n"
                                    "p;q;D4;300;01/04/2020;L04\n");
    // Columns keep the first file's order, and ATC, first met in February, goes to the end, empty
    // for the January rows. Repeated names pair up by position: April's two "nota" fill the first
    // and second, so "p" and "q" stay apart, while February's single "nota" fills the first. A
    // column that a file lacks is left empty, like "ospedale" for February.
    const std::string whole = write("tutto.csv",
                                    "code;dos;mg;ospedale;nota;nota;ATC\n"
                                    "A1;05/01/2020;200;H1;x;y;\n"
                                    "B2;07/01/2020;100;H2;;z;\n"
                                    "A1;03/02/2020;250;;w;;L04\n"
                                    "C3;09/02/2020;50;;;;L01\n"
                                    "D4;01/04/2020;300;;p;q;L04\n");

    const WorkingFile read = read_working_files({january, february, march, april});
    EXPECT_EQ(describe(read.table), describe(read_working_file(whole).table));
    // The CSV settings must be there even with a workbook in the set. ASSERT stops the test before
    // the next line would read an empty optional.
    ASSERT_TRUE(read.csv.has_value());
    EXPECT_EQ(read.csv->separator, ';');
}

// Kinds as one CSV holding all rows decides them, where a file alone would decide otherwise.
TEST_F(WorkingFiles, KindsAreThoseOfOneFileHoldingAllRows) {
    // The expected kinds are not spelled out: `parts` are read together, `whole` as one file, and
    // the two must agree. To add a case, `whole` needs one header followed by the rows of the
    // parts in order.
    struct Case {
        const char* what;
        std::vector<std::string> parts;
        std::string whole;
    };
    const std::vector<Case> cases = {
        {"codes with a leading zero in a later file",
         {"code\n12\n13\n", "code\n007\n12\n"},
         "code\n12\n13\n007\n12\n"},
        {"codes with a leading zero in the first file",
         {"code\n007\n", "code\n12\n-4\n"},
         "code\n007\n12\n-4\n"},
        {"a computed column stays numeric", {"mg\n5\n", "mg\nn.d.\n010\n"}, "mg\n5\nn.d.\n010\n"},
        {"numbers throughout stay numbers", {"code\n12\n", "code\n7\n"}, "code\n12\n7\n"},
    };
    for (const Case& c : cases) {
        // Names the case in any failure, since the file names are the same for all of them.
        SCOPED_TRACE(c.what);
        std::vector<std::string> paths;
        // The next case overwrites these files, which is harmless because each case is read before
        // the next is written.
        for (std::size_t i = 0; i < c.parts.size(); ++i)
            paths.push_back(write("parte" + std::to_string(i) + ".csv", c.parts[i]));
        EXPECT_EQ(describe(read_working_files(paths).table),
                  describe(read_working_file(write("tutto.csv", c.whole)).table));
    }
    // A workbook's cells keep the kinds it stores.
    const std::string book = write_as_workbook("libro.xlsx", "code\n12\n");
    // Here the column stays mixed: the workbook's 12 remains an integer although the CSV after it
    // brings "007" as text. Between CSV files the kind is settled over all the rows instead.
    EXPECT_EQ(describe(read_working_files({book, write("b.csv", "code\n007\n")}).table),
              (std::vector<std::vector<std::string>>{{"code"}, {"i:12"}, {"t:007"}}));
}

// With a single path the result must equal a direct read, including the leading zeros of "007" and
// the comma as separator.
TEST_F(WorkingFiles, OneFileIsReadAsItIs) {
    const std::string only = write("solo.csv", "code,mg\n007,1.5\n");
    EXPECT_EQ(describe(read_working_files({only}).table), describe(read_working_file(only).table));
}

TEST_F(WorkingFiles, AFileSharingNoColumnWithTheFirstFailsNamingIt) {
    const std::string first = write("a.csv", "code;dos\nA1;05/01/2020\n");
    // Shares "dos" with the first file, so it is accepted and brings in "mg", the column that the
    // last file below relies on.
    const std::string second = write("b.csv", "dos;mg\n06/01/2020;3\n");
    const std::string stranger = write("listino.csv", "farmaco;prezzo\nX;3\n");
    // Sharing a column with a later file is not enough: the first file decides.
    const std::string third = write("c.csv", "mg\n5\n");
    try {
        read_working_files({first, second, stranger});
        // FAIL leaves the test at once, so the last check runs only if this read threw.
        FAIL() << "a file of another table was appended";
    } catch (const WorkbookError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("listino.csv"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("nessuna colonna in comune"));
    }
    // "mg" is in the second file but not in the first, so the set is refused although the last
    // file has a column in common with the table built so far.
    EXPECT_THROW(read_working_files({first, second, third}), WorkbookError);
}

TEST_F(WorkingFiles, AFolderStandsForItsWorkingFilesInNameOrder) {
    // Written out of order, so that the expected order cannot come from the order of creation. The
    // last extension decides, in either case: "2020-01.xlsx.csv" and "2020-10.TXT" are taken,
    // "leggimi.md" is not. Hidden files and the contents of subfolders are left out.
    write("mesi/2020-02.csv", "code\nB\n");
    write("mesi/2020-01.xlsx.csv", "code\nA\n");
    write("mesi/2020-10.TXT", "code\nD\n");
    write("mesi/2020-03.csv", "code\nC\n");
    write("mesi/leggimi.md", "code\nX\n");
    write("mesi/.nascosto.csv", "code\nX\n");
    // Excel puts a "~$" file beside a workbook while it is open. It has a workbook's extension but
    // not its content, so it must be passed over rather than read.
    write("mesi/~$2020-04.xlsx", "not a workbook");
    write("mesi/sotto/2020-00.csv", "code\nX\n");
    const std::string after = write("dopo.csv", "code\nE\n");

    // The folder is replaced by its files where it stands in the list, and a file named directly
    // keeps its place after them.
    const std::vector<std::string> paths = working_file_paths({(dir_ / "mesi").string(), after});
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(fs::path(path).filename().string());
    EXPECT_THAT(names, ::testing::ElementsAre("2020-01.xlsx.csv", "2020-02.csv", "2020-03.csv",
                                              "2020-10.TXT", "dopo.csv"));
    // read_working_files takes the folder itself and must arrive at the same files in the same
    // order.
    EXPECT_EQ(describe(read_working_files({(dir_ / "mesi").string(), after}).table),
              (std::vector<std::vector<std::string>>{
                  {"code"}, {"t:A"}, {"t:B"}, {"t:C"}, {"t:D"}, {"t:E"}}));
}

TEST_F(WorkingFiles, AFolderWithoutWorkingFilesFailsNamingIt) {
    // The folder is not empty, but what it holds is no working file, which must count as finding
    // none.
    write("vuota/leggimi.md", "niente");
    try {
        working_file_paths({(dir_ / "vuota").string()});
        FAIL() << "an empty folder gave a working file";
    } catch (const WorkbookError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("vuota"));
    }
}

TEST(WorkingFilesLabel, NamesOneFileOrTheFirstAndHowManyMore) {
    const struct {
        std::vector<std::string> paths;
        // File name of the first path without its folder, then how many others follow: three paths
        // give "+ 2 file". An empty list gives an empty label. The paths need not exist, which is
        // why this test does without the fixture.
        const char* label;
    } cases[] = {
        {{}, ""},
        {{"/dati/gennaio.xlsx"}, "gennaio.xlsx"},
        {{"/dati/gennaio.xlsx", "/altri/febbraio.csv"}, "gennaio.xlsx + 1 file"},
        {{"gennaio.xlsx", "febbraio.csv", "marzo.txt"}, "gennaio.xlsx + 2 file"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(working_files_label(c.paths), c.label) << c.paths.size();
}

}  // namespace
}  // namespace rwd
