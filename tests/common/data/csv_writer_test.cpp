/*
 * Checks the CSV writer at three levels: the text it builds for one table, the file names it picks
 * for several sheets, and what is left on disk after a save that works or fails. Expected texts
 * are written out in full, so a change of separator, decimal sign, quoting or line end shows up as
 * a byte difference. Two tests also read the saved file back and compare kinds and values with the
 * table that was written. The disk tests work in a temporary folder and compare its whole listing,
 * which also exposes a leftover temporary file.
 */
#include "common/data/csv/csv_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <limits>

#include "common/data/error.h"
#include "common/data/working_file.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::folder_entries;
using test::TempDir;
using ::testing::HasSubstr;

// The expected texts below leave these three bytes out; the loop puts them in front, so a writer
// that drops the mark fails in each case.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// from_parts gives an empty optional for a date outside the calendar and the result is
// dereferenced directly, so pass only real dates.
Cell at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0, int us = 0) {
    return Cell(*DateTime::from_parts(y, m, d, hh, mm, ss, us));
}

// Fields are split by semicolons because the comma is the decimal sign. A real keeps a decimal
// part even when whole (100.0 becomes 100,0) and takes no exponent (1e16 is spelled out), which is
// how a reader tells it from an integer. A text starting with =, +, - or @ gets an apostrophe in
// front. So does one where apostrophes precede such a sign: '=already becomes ''=already, and
// removing one apostrophe restores it, while 'plain stays as it is. The guard goes in before
// quoting, so =a;b ends up as "'=a;b".
TEST(CsvWriter, WritesTheItalianSpreadsheetDialect) {
    const struct {
        std::string case_name;
        Table table;
        std::string text;  // after the byte order mark
    } cases[] = {
        {"integers and reals, always told apart",
         table_of({"i", "r"}, {{1, 2.5}, {-12, 100.0}, {0, -0.25}, {Cell(), 1e-7}, {7, 1e16}}),
         "i;r\r\n1;2,5\r\n-12;100,0\r\n0;-0,25\r\n;0,0000001\r\n7;10000000000000000,0\r\n"},
        {"reals that need every digit", table_of({"r"}, {{0.1 + 0.2}, {123456.789}}),
         "r\r\n0,30000000000000004\r\n123456,789\r\n"},
        {"quotes only where a field needs them",
         table_of({"a;b", "note"},
                  {{"x;y", "say \"hi\""}, {"two\nlines", "crlf\r\nend"}, {"plain", "a,b"}}),
         "\"a;b\";note\r\n\"x;y\";\"say \"\"hi\"\"\"\r\n\"two\nlines\";\"crlf\r\nend\"\r\n"
         "plain;a,b\r\n"},
        {"formula guard",
         table_of({"t"}, {{"=SUM(A1:A3)"},
                          {"+39 06 1234"},
                          {"-"},
                          {"@cmd"},
                          {"'=already"},
                          {"''+x"},
                          {"'plain"},
                          {"'"},
                          {"a=b"},
                          {"=a;b"}}),
         "t\r\n'=SUM(A1:A3)\r\n'+39 06 1234\r\n'-\r\n'@cmd\r\n''=already\r\n'''+x\r\n'plain\r\n'"
         "\r\na=b\r\n\"'=a;b\"\r\n"},
        {"numbers are not guarded", table_of({"n"}, {{-5}, {-1.5}}), "n\r\n-5\r\n-1,5\r\n"},
        {"dates without a time of day",
         table_of({"dos"}, {{at(2024, 1, 5)}, {at(1899, 12, 31)}, {at(9, 3, 7)}}),
         "dos\r\n05/01/2024\r\n31/12/1899\r\n07/03/0009\r\n"},
        {"a time of day anywhere gives the column its times",
         table_of({"dos", "day"}, {{at(2024, 1, 5), at(2024, 1, 5)},
                                   {at(2024, 2, 29, 13, 7, 9), at(2023, 12, 31)},
                                   {at(2024, 3, 1, 0, 0, 1, 500), Cell()}}),
         "dos;day\r\n05/01/2024 00:00:00;05/01/2024\r\n29/02/2024 13:07:09;31/12/2023\r\n"
         "01/03/2024 00:00:01.000500;\r\n"},
        {"booleans, missing cells and empty texts",
         table_of({"b", "m", "e"},
                  {{Cell::boolean(true), Cell(), ""}, {Cell::boolean(false), 1, "x"}}),
         "b;m;e\r\nVERO;;\r\nFALSO;1;x\r\n"},
        {"a record of one empty field is no blank line", table_of({"only"}, {{Cell()}, {""}, {1}}),
         "only\r\n\"\"\r\n\"\"\r\n1\r\n"},
        {"names are cells too",
         table_of({Cell(2024), Cell(1.5), at(2024, 1, 5, 8), "=x", Cell()}, {{1, 2, 3, 4, 5}}),
         "2024;1,5;05/01/2024 08:00:00;'=x;\r\n1;2;3;4;5\r\n"},
        {"no rows", table_of({"a", "b"}, {}), "a;b\r\n"},
        {"text bytes as they are", table_of({"città"}, {{"perché €"}}), "città\r\nperché €\r\n"},
    };
    // The time of day is decided per column, not per cell: 13:07:09 in one row of "dos" makes
    // midnight in another row print as 00:00:00, while "day" beside it stays date only.
    for (const auto& c : cases)
        EXPECT_EQ(csv_text(c.table), std::string(kBom) + c.text) << c.case_name;
}

// What the suite writes to CSV it reads back as it was: kinds, digits,
// dates and every text, those that look like formulas included.
TEST(CsvWriter, TheSuiteReadsBackWhatItWrote) {
    // Values picked to be easily misread: digits held as text (007, 123), a whole real (100.0)
    // beside an integer column, a semicolon, quotes and a line break inside a field, a quarter of
    // a second, and texts that begin with an apostrophe or a formula sign.
    const Table written = table_of(
        {Cell("code"), Cell("mg"), Cell("n"), Cell("dos"), Cell("ora"), Cell("nota")},
        {
            {Cell("007"), Cell(100.0), Cell(1), at(2024, 2, 29), at(2024, 2, 29, 8, 5, 3),
             Cell("=SUM(A1:A2)")},
            {Cell("123"), Cell(2.5), Cell(std::int64_t{-42}), at(1999, 12, 31),
             at(2000, 1, 1, 0, 0, 0, 250000), Cell("'=già guardato")},
            {Cell("P;01"), Cell(0.1 + 0.2), Cell(), Cell(), at(2020, 5, 1, 23, 59, 59),
             Cell("-meno")},
            {Cell("a \"b\"\r\nc"), Cell(-1e-7), Cell(7), at(2021, 1, 1), Cell(), Cell("@tutti")},
            {Cell("'0123"), Cell(), Cell(0), at(2022, 6, 30), at(2022, 6, 30, 12), Cell("+39 055")},
        });
    TempDir dir;
    const fs::path file = dir.file("tabella.csv");
    write_csv(file.string(), {SheetToWrite{"Dati", written}});
    // describe puts the kind in front of each value, as in i:1 or r:10.0, so an integer that came
    // back as a real would fail even though the two are equal as numbers.
    EXPECT_EQ(describe(read_working_file(file.string()).table), describe(written));
}

TEST(CsvWriter, ALongTableFormattedInPiecesKeepsItsRowsInOrder) {
    // Far more rows than one piece, with rows of unequal lengths.
    Table written;
    Column numbers = written.new_column(), notes = written.new_column();
    // Text lengths cycle from 1 to 7, so pieces with the same number of rows need not have the
    // same number of bytes.
    for (std::int64_t r = 0; r < 100'000; ++r) {
        numbers.push_integer(r);
        notes.push_text(std::string(static_cast<std::size_t>(r % 7 + 1), 'x'));
    }
    // Both columns are moved into the table here, so they must be completely filled before this
    // point.
    written.add_column(Cell("n"), std::move(numbers));
    written.add_column(Cell("nota"), std::move(notes));
    TempDir dir;
    const fs::path file = dir.file("lunga.csv");
    write_csv(file.string(), {SheetToWrite{"Dati", written}});
    const std::string text = file_bytes(file);
    EXPECT_EQ(text, csv_text(written));
    // The comparison above would miss an error made by csv_text and write_csv alike, so the last
    // rows are also spelled out: 99998 % 7 is 3, giving four x, and 99999 gives five.
    EXPECT_THAT(text, HasSubstr("\r\n99998;xxxx\r\n99999;xxxxx\r\n"));
    EXPECT_EQ(describe(read_working_file(file.string()).table), describe(written));
}

// Rows are numbered as in a spreadsheet, with the column names as row 1. The infinity in the
// second data row is therefore reported at row 3, and one used as a column name at row 1.
TEST(CsvWriter, RefusesAnInfiniteNumberNamingWhere) {
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        Table table;
        std::string reason;
    } cases[] = {
        {table_of({"a", "mg"}, {{1, 2.0}, {2, infinity}}),
         "riga 3, colonna \"mg\": il numero infinito"},
        {table_of({"a", "mg"}, {{1, -infinity}}), "riga 2, colonna \"mg\": il numero -infinito"},
        {table_of({Cell(infinity)}, {{1}}), "riga 1, colonna \"inf\": il numero infinito"},
    };
    for (const auto& c : cases) {
        // ADD_FAILURE does not end the test, so the remaining cases still run when one of them
        // fails to throw.
        try {
            csv_text(c.table);
            ADD_FAILURE() << c.reason << ": no failure";
        } catch (const WorkbookError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.reason));
        }
    }
}

TEST(CsvWriter, FurtherSheetsGoToFilesBesideTheChosenOne) {
    const Table t = table_of({"a"}, {{1}});
    // The first sheet takes the chosen path unchanged and its name plays no part. Further sheets
    // put an underscore and their name before the extension, which keeps its case (.CSV).
    EXPECT_EQ(
        csv_file_paths("/d/out.csv", {{"Dati", t}, {"Dizionario_code", t}, {"Info", t}}),
        (std::vector<std::string>{"/d/out.csv", "/d/out_Dizionario_code.csv", "/d/out_Info.csv"}));
    EXPECT_EQ(csv_file_paths("x.y/OUT.CSV", {{"Sheet1", t}, {"KM", t}}),
              (std::vector<std::string>{"x.y/OUT.CSV", "x.y/OUT_KM.CSV"}));
    // A dot in a folder name does not start an extension: a.b/noext has none, so the sheet name
    // goes at the very end.
    EXPECT_EQ(csv_file_paths("a.b/noext", {{"1", t}, {"2", t}}),
              (std::vector<std::string>{"a.b/noext", "a.b/noext_2"}));
    // An empty name, a name holding a path separator and a repeated name cannot each give a file
    // of their own beside the first, so they are refused.
    for (const std::string& name : {std::string(), std::string("a/b"), std::string("x")}) {
        // "x" is refused as the third sheet: it repeats the second.
        EXPECT_THROW(csv_file_paths("out.csv", {{"Dati", t}, {"x", t}, {name, t}}), WorkbookError)
            << name;
    }
}

TEST(CsvWriter, WritesEverySheetAndReplacesExistingFiles) {
    const TempDir dir;
    const std::string out = dir.file("out.csv").string();
    const Table data = table_of({"code"}, {{"P1"}, {"P2"}});
    const Table dictionary = table_of({"old", "new"}, {{7, "P1"}});
    // This first save puts different content at the chosen path, so the next one has to replace a
    // file and not just create it.
    write_csv(out, {{"Dati", table_of({"old"}, {{1}})}});
    write_csv(out, {{"Dati", data}, {"Dizionario_code", dictionary}});
    EXPECT_EQ(file_bytes(out), csv_text(data));
    EXPECT_EQ(file_bytes(dir.file("out_Dizionario_code.csv")), csv_text(dictionary));
    // The exact listing also shows that no extra file remains next to the two results.
    EXPECT_EQ(folder_entries(dir.file("")),
              (std::vector<std::string>{"out.csv", "out_Dizionario_code.csv"}));
}

TEST(CsvWriter, AFailedSaveLeavesEveryFileAsItWasAndNoTemporary) {
    const TempDir dir;
    const std::string out = dir.file("keep.csv").string();
    const std::string companion = dir.file("keep_Altro.csv").string();
    const Table ok = table_of({"a"}, {{1}});
    const Table infinite = table_of({"a"}, {{std::numeric_limits<double>::infinity()}});
    // Both files get the same table, so the single copy of the bytes taken below serves for
    // checking either of them.
    write_csv(out, {{"Dati", ok}, {"Altro", ok}});
    // A folder now occupies the very path that a sheet named Cartella would need.
    fs::create_directory(dir.file("keep_Cartella.csv"));
    const std::string before = file_bytes(out);
    const struct {
        std::string case_name;
        std::string path;
        std::vector<SheetToWrite> sheets;
        std::string reason;
    } cases[] = {
        {"no sheets", out, {}, "\"" + out + "\": nessun foglio"},
        {"infinite in a further sheet",
         out,
         {{"Dati", ok}, {"Altro", infinite}},
         "\"" + companion + "\": riga 2"},
        {"a further sheet's file is a folder",
         out,
         {{"Dati", ok}, {"Cartella", ok}},
         "\"" + dir.file("keep_Cartella.csv").string() + "\""},
        {"folder missing", dir.file("none/x.csv").string(), {{"Dati", ok}}, "none/x.csv"},
        {"no name for a file", out, {{"Dati", ok}, {"a/b", ok}}, "non può dare il nome"},
    };
    // The cases share one folder and run in sequence, so it has to be back in its starting state
    // after each failure.
    for (const auto& c : cases) {
        try {
            write_csv(c.path, c.sheets);
            ADD_FAILURE() << c.case_name << ": no failure";
        } catch (const WorkbookError& e) {
            EXPECT_THAT(e.what(), HasSubstr("Impossibile salvare ")) << c.case_name;
            EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.case_name;
        }
        EXPECT_EQ(file_bytes(out), before) << c.case_name;
        EXPECT_EQ(file_bytes(companion), before) << c.case_name;
        EXPECT_EQ(folder_entries(dir.file("")),
                  (std::vector<std::string>{"keep.csv", "keep_Altro.csv", "keep_Cartella.csv"}))
            << c.case_name;
    }
}

TEST(CsvWriter, AReadOnlyFileIsNotReplaced) {
    const TempDir dir;
    const std::string out = dir.file("locked.csv").string();
    const Table ok = table_of({"a"}, {{1}});
    write_csv(out, {{"Dati", ok}});
    const std::string before = file_bytes(out);
    // ASSERT stops the test if the mode cannot be changed, since the refusal expected next depends
    // on it. On POSIX, renaming over a file needs write permission on the folder and not on the
    // file, so a writer that replaces by rename has to look at the file itself to refuse.
    ASSERT_EQ(::chmod(out.c_str(), 0444), 0);
    EXPECT_THROW(write_csv(out, {{"Dati", table_of({"b"}, {{2}})}}), WorkbookError);
    EXPECT_EQ(file_bytes(out), before);
    EXPECT_EQ(folder_entries(dir.file("")), std::vector<std::string>{"locked.csv"});
}

}  // namespace
}  // namespace rwd
