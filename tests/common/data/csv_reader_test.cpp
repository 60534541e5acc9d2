/*
 * Writes small CSV files into a temporary directory and reads them back, checking the recognised
 * dialect, the typed cells and the wording of failures. Most tests take their path from the
 * fixture's write and compare the described table, headings first, with literal rows. One large
 * file exercises reading in blocks, where evidence found late must still change how earlier rows
 * are read. The last tests cover the choice of reader by extension and the text that describes a
 * dialect.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/data/csv/csv_reader.h"
#include "common/data/error.h"
#include "common/data/working_file.h"
#include "table_literal.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// Gives each test a directory of its own, removed with its contents afterwards.
class CsvReader : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // processes from sharing files.
        dir_ = fs::temp_directory_path() /
               ("rwd_csv_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The default name matters: the messages checked below quote "estratto.csv".
    std::string write(const std::string& bytes, const std::string& name = "estratto.csv") {
        const std::string path = (dir_ / name).string();
        // Binary mode keeps line ends and encoded bytes as given. The stream is a temporary,
        // closed at the end of this statement, so the file is complete before its path is
        // returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path dir_;
};

// The first row of `table` holds the headings as plain texts, the others the cells with their kind
// letter.
struct DialectCase {
    const char* what;
    std::string bytes;
    CsvDialect dialect;
    Rows table;
};

TEST_F(CsvReader, RecognisesEachDialect) {
    constexpr auto dmy = CsvDateFormat::DayMonthYearSlash;
    // A whole number in a column with decimals stays an integer: "2" beside "1,5" gives i:2. Empty
    // fields are missing, quoted or not. The literal with the byte-order mark is split in two
    // because \xBF followed directly by the "c" of "code" would be read as one longer hex escape.
    const std::vector<DialectCase> cases = {
        {"Italian spreadsheet",
         "code;dos;pdd;mg\nA1;05/03/2020;1,5;200\nB2;31/12/2021;2;100\n",
         {';', ',', dmy, CsvEncoding::Utf8},
         {{"code", "dos", "pdd", "mg"},
          {"t:A1", "d:2020-03-05 00:00:00", "r:1.5", "i:200"},
          {"t:B2", "d:2021-12-31 00:00:00", "i:2", "i:100"}}},
        {"comma and point, ISO dates",
         "code,dos,pdd\r\nA1,2020-03-05,1.5\r\nB2,2021-12-31 08:30,0.25\r\n",
         {',', '.', CsvDateFormat::YearMonthDay, CsvEncoding::Utf8},
         {{"code", "dos", "pdd"},
          {"t:A1", "d:2020-03-05 00:00:00", "r:1.5"},
          {"t:B2", "d:2021-12-31 08:30:00", "r:0.25"}}},
        {"tab, dashed dates with seconds",
         "code\tdos\nA1\t5-3-2020 10:30:15\nB2\t31-12-2021T23:59:59.5\n",
         {'\t', ',', CsvDateFormat::DayMonthYearDash, CsvEncoding::Utf8},
         {{"code", "dos"},
          {"t:A1", "d:2020-03-05 10:30:15"},
          {"t:B2", "d:2021-12-31 23:59:59.500000"}}},
        {"pipe, no dates",
         "code|hospital|pdd\nA|H1|2,5\nB|H2|3,5\n",
         {'|', ',', CsvDateFormat::None, CsvEncoding::Utf8},
         {{"code", "hospital", "pdd"}, {"t:A", "t:H1", "r:2.5"}, {"t:B", "t:H2", "r:3.5"}}},
        {"quotes hold separators, quotes and line breaks",
         "code;nota\n\"A;1\";\"detto \"\"sì\"\"\nsu due righe\"\n\"B\";\"\"\n",
         {';', ',', CsvDateFormat::None, CsvEncoding::Utf8},
         {{"code", "nota"}, {"t:A;1", "t:detto \"sì\"\nsu due righe"}, {"t:B", "-"}}},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "code;mg\nA;1\n",
         {';', ',', CsvDateFormat::None, CsvEncoding::Utf8WithBom},
         {{"code", "mg"}, {"t:A", "i:1"}}},
        {"Windows-1252",
         "code;citt\xE0\nA;Forl\xEC \x80\n",
         {';', ',', CsvDateFormat::None, CsvEncoding::Windows1252},
         {{"code", "città"}, {"t:A", "t:Forlì €"}}},
        {"short rows, blank lines: inside kept, before and after dropped",
         "\n\ncode;mg;pdd\nA;1\n\nB;2;3\n\n;;\n",
         {';', ',', CsvDateFormat::None, CsvEncoding::Utf8},
         {{"code", "mg", "pdd"}, {"t:A", "i:1", "-"}, {"-", "-", "-"}, {"t:B", "i:2", "i:3"}}},
    };
    for (const DialectCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvTable read = read_csv(write(c.bytes));
        // On a mismatch the dialect is printed in its readable form, not as raw bytes.
        EXPECT_EQ(read.dialect, c.dialect) << dialect_text(read.dialect);
        EXPECT_EQ(describe(read.table), c.table);
    }
}

TEST_F(CsvReader, CodesKeepLeadingZerosAndComputedColumnsStayNumeric) {
    // code mixes 007 with 123: a text column throughout. mg is computed with,
    // so its 010 is 10. hospital is numeric throughout. A 20-digit code does not
    // fit a number without losing digits.
    const std::string path =
        write("code;mg;hospital;tessera\n007;010;1;12345678901234567890\n123;20;2;7\n");
    EXPECT_EQ(describe(read_csv(path).table),
              (Rows{{"code", "mg", "hospital", "tessera"},
                    {"t:007", "i:10", "i:1", "t:12345678901234567890"},
                    {"t:123", "i:20", "i:2", "t:7"}}));
}

TEST_F(CsvReader, ValuesThatDoNotFitTheirColumnAreTexts) {
    // The columns react differently to a stray value. In dos and pdd only the values that do not
    // fit become texts, 31/02/2020 among them because there is no such day. In n the "x" makes the
    // whole column text, so 1 and 2 are texts too.
    const std::string path = write("dos;pdd;n\n01/02/2020;1,5;1\nn.d.;abc;x\n31/02/2020;2;2\n");
    EXPECT_EQ(describe(read_csv(path).table), (Rows{{"dos", "pdd", "n"},
                                                    {"d:2020-02-01 00:00:00", "r:1.5", "t:1"},
                                                    {"t:n.d.", "t:abc", "t:x"},
                                                    {"t:31/02/2020", "i:2", "t:2"}}));
}

TEST_F(CsvReader, ForcedChoicesWin) {
    const std::string path = write("code,pdd,dos\nA,\"1,5\",05/03/2020\n");
    CsvChoices choices;
    // With ',' as separator the decimal comma survives only inside quotes, as in "1,5". Setting
    // the format to None leaves 05/03/2020 a text.
    choices.decimal = ',';
    choices.date_format = CsvDateFormat::None;
    const CsvTable read = read_csv(path, choices);
    EXPECT_EQ(read.dialect.separator, ',');
    EXPECT_EQ(describe(read.table),
              (Rows{{"code", "pdd", "dos"}, {"t:A", "r:1.5", "t:05/03/2020"}}));

    // Starts again from no forced choices, so that only the separator is imposed.
    choices = {};
    // No ';' occurs in the file, so each line is a single field. The quotes are then in the middle
    // of a field and stay as ordinary characters.
    choices.separator = ';';
    EXPECT_EQ(describe(read_csv(path, choices).table),
              (Rows{{"code,pdd,dos"}, {"t:A,\"1,5\",05/03/2020"}}));
}

TEST_F(CsvReader, BadRowsNameTheirLine) {
    // Lines are counted from 1 with the heading included. An unclosed quote is reported at the
    // line where it opens, not at the end of the file.
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {"a;b\n1;2\n3;4;5\n", "la riga 3 di estratto.csv ha 3 campi, più dei 2 dell'intestazione"},
        // The quoted line break counts: the bad record starts on line 4.
        {"a;b\n\"x\ny\";2\n3;4;5\n", "la riga 4 di estratto.csv ha 3 campi"},
        {"a;b\n1;2\n\"3;4\n", "le virgolette aperte alla riga 3 non si chiudono"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        try {
            read_csv(write(c.bytes));
            ADD_FAILURE() << "read without failure";
        } catch (const WorkbookError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
        }
    }
}

TEST_F(CsvReader, ForcedUtf8RefusesOtherBytesNamingTheLine) {
    CsvChoices choices;
    choices.encoding = CsvEncoding::Utf8;
    try {
        // 0xEC announces a UTF-8 sequence of three bytes, but a line feed follows. Without the
        // forced encoding such a byte would lead to Windows-1252, as in the dialect cases.
        read_csv(write("code\nA\nForl\xEC\n"), choices);
        ADD_FAILURE() << "read without failure";
    } catch (const WorkbookError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("la riga 3 di estratto.csv non è in UTF-8"));
    }
}

// Many blocks: a quoted field that runs over a cut, a code with a leading zero
// and a Windows-1252 letter far past the part the dialect is recognised from.
TEST_F(CsvReader, BigFileReadInBlocksIsReadAsOneWhole) {
    std::string bytes = "code;n;note;mg\n";
    constexpr int kRows = 150000;
    // A single quoted field of 33002 bytes, full of separators, doubled quotes and line breaks. A
    // cut inside it looks like an ordinary row boundary unless the open quote is known.
    std::string long_note = "\"";
    for (int i = 0; i < 3000; ++i)
        long_note += "riga;\"\"x\"\"\n";
    long_note += "\"";
    // The row that got the long note, or -1 until one has it, which also ensures there is only
    // one.
    int noted = -1;
    for (int r = 0; r < kRows; ++r) {
        // Ten rows from the end, so the leading zero is met after nearly all of n has gone by.
        const bool late = r == kRows - 10;
        // The note starts before the first cut, at 1 MiB, and ends after it.
        const bool note = noted < 0 && bytes.size() > (std::size_t{1} << 20) - 10000;
        if (note)
            noted = r;
        const std::string n = late ? fmt::format("0{}", r) : std::to_string(r);
        const std::string text = note             ? long_note
                                 : r == kRows - 5 ? std::string("citt\xE0")
                                                  : std::string("a");
        // Codes run from 100000 and so have no leading zero, which keeps that column numeric. mg
        // is the remainder by 7 with ",5" added.
        bytes += fmt::format("{};{};{};{},5\n", 100000 + r, n, text, r % 7);
    }
    // Guards the premise of the test: below this size the file might not span several blocks.
    ASSERT_GT(bytes.size(), std::size_t{2} << 20);
    const Table table = read_csv(write(bytes)).table;
    ASSERT_EQ(table.row_count(), std::size_t{kRows});
    EXPECT_EQ(table.cell(0, 0), Cell(100000));
    EXPECT_EQ(table.cell(kRows - 1, 0), Cell(100000 + kRows - 1));
    // n holds one code with a leading zero: every n is a text.
    EXPECT_EQ(table.cell(1, 1), Cell("1"));
    // The zero is kept: this cell is the text "0149990".
    EXPECT_EQ(table.cell(kRows - 10, 1), Cell(fmt::format("0{}", kRows - 10)));
    // Each doubled quote is read as one, so a line of 11 bytes in the file gives 9 in the cell,
    // 27000 in all.
    EXPECT_EQ(table.cell(noted, 2).text().size(), 3000 * std::string("riga;\"x\"\n").size());
    EXPECT_EQ(table.cell(noted + 1, 2), Cell("a"));
    // The one byte 0xE0 near the end decides the encoding, and comes back as "à" in UTF-8.
    EXPECT_EQ(table.cell(kRows - 5, 2), Cell("città"));
    // 52001 leaves 5 when divided by 7, so the cell is 5.5.
    EXPECT_EQ(table.cell(52001, 3), Cell(52001 % 7 + 0.5));
}

TEST_F(CsvReader, WorkingFileChoosesTheReaderByExtension) {
    // The extension is in capitals, so the choice of reader must not depend on case.
    const std::string csv = write("code;mg\nA;1\n", "DATI.TXT");
    const WorkingFile read = read_working_file(csv);
    ASSERT_TRUE(read.csv.has_value());
    EXPECT_EQ(describe(read.table), (Rows{{"code", "mg"}, {"t:A", "i:1"}}));
    // Anything else is a workbook, with the workbook reader's own messages.
    try {
        // The same bytes under .xlsx go to the workbook reader: the name decides, not the content.
        read_working_file(write("code;mg\nA;1\n", "dati.xlsx"));
        ADD_FAILURE() << "read without failure";
    } catch (const WorkbookError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("non è un file .xlsx leggibile"));
    }
}

// A tab is named in words because it would not show between quotes, and a file without dates is
// said to have none recognised.
TEST(CsvDialectText, SaysWhatWasRecognised) {
    EXPECT_EQ(dialect_text({';', ',', CsvDateFormat::DayMonthYearSlash, CsvEncoding::Utf8WithBom}),
              "CSV: separatore \";\", decimale \",\", date dd/mm/yyyy, codifica UTF-8 con BOM");
    EXPECT_EQ(dialect_text({'\t', '.', CsvDateFormat::None, CsvEncoding::Windows1252}),
              "CSV: separatore tab, decimale \".\", date non riconosciute, codifica Windows-1252");
}

}  // namespace
}  // namespace rwd
