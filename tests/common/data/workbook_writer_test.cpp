/*
 * Saves tables with write_workbook into a temporary folder and judges the result in two ways:
 * reading it back with read_workbook, and looking inside the package at the XML parts and cell
 * formats that a read does not show. The failure tests first save a good workbook or note the
 * state of the folder, provoke a WorkbookError, then check that file bytes and folder entries are
 * as before. Tables are compared through describe, which turns cells into short texts carrying
 * kind and value. Expected messages are in Italian, and most are matched by a fragment.
 */
#include "common/data/workbook_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "common/data/error.h"
#include "common/data/workbook_reader.h"
#include "table_literal.h"
#include "xlsx_package.h"
#include "xlsx_styles.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::cell_formats;
using test::CellFormat;
using test::file_bytes;
using test::folder_entries;
using test::formats_by_cell;
using test::part_of;
using test::TempDir;
using ::testing::HasSubstr;

// Repeats whole characters, not bytes: 16 times "😀" is 64 bytes of UTF-8 but 32 UTF-16 units,
// which is the count the length limits are tested against.
std::string repeated(const std::string& text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// Dereferences the result of from_parts unchecked, so pass real calendar dates only. The last
// argument is in microseconds: 250000 is a quarter of a second.
DateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0, int us = 0) {
    return *DateTime::from_parts(y, m, d, hh, mm, ss, us);
}

TEST(WorkbookWriter, ReadsBackEveryKindAndHeading) {
    // Each column keeps to one kind, and the rows hold its awkward values. The dates 1900-02-28
    // and 1900-03-01 stand on either side of the 29 February 1900 that Excel counts although it
    // never existed. 9007199254740992 is 2^53, and 4.94e-324 is the smallest positive double.
    // "\x01" cannot stand in XML unescaped, while "_x0041_" looks like a workbook escape for "A"
    // and must come back as typed. The wholly empty row before "last" must not be dropped, or the
    // last row would move up.
    const Table written = table_of(
        {Cell("testo"), Cell(2023), Cell(1.5), Cell(), Cell("data"), Cell("ora"), Cell("vero")},
        {
            {Cell("àèìòù €"), Cell(0), Cell(0.1), Cell(), Cell(at(1900, 1, 1)),
             Cell(at(2024, 2, 29, 13, 45, 7)), Cell::boolean(true)},
            {Cell("💊 farmaco"), Cell(std::int64_t{-42}), Cell(1e300), Cell(1),
             Cell(at(1900, 2, 28)), Cell(at(1900, 3, 1, 0, 0, 1)), Cell::boolean(false)},
            {Cell("=SUM(A1:A2)"), Cell(std::int64_t{9007199254740992}), Cell(-2.5e-300), Cell(),
             Cell(at(2023, 12, 31)), Cell(at(2024, 1, 1, 23, 59, 59, 250000)), Cell()},
            {Cell(" spazi  "), Cell(std::int64_t{-999999999999999}), Cell(123456.789), Cell(),
             Cell(at(9999, 12, 31)), Cell(at(1970, 1, 1)), Cell::boolean(true)},
            {Cell("a\tb\nc\r\x01"), Cell(), Cell(4.9406564584124654e-324), Cell(), Cell(), Cell(),
             Cell()},
            {Cell("_x0041_ <&>\"'"), Cell(7), Cell(-0.000123), Cell(), Cell(at(2000, 2, 29)),
             Cell(at(2000, 2, 29, 12)), Cell::boolean(false)},
            {Cell(), Cell(), Cell(), Cell(), Cell(), Cell(), Cell()},
            {Cell("last"), Cell(), Cell(), Cell(), Cell(), Cell(), Cell()},
        });
    TempDir dir;
    const fs::path file = dir.file("round.xlsx");
    write_workbook(file.string(), written);

    const Table read = read_workbook(file.string());
    EXPECT_EQ(describe(read), describe(written));
    ASSERT_EQ(read.column_count(), written.column_count());
    // A table's description shows a text heading without the kind prefix that its cells carry, so
    // headings are also described one by one, with the column number in the failure message.
    for (std::size_t c = 0; c < written.column_count(); ++c) {
        EXPECT_EQ(describe(read.name(c)), describe(written.name(c))) << "heading " << c;
    }
}

TEST(WorkbookWriter, NumbersAsWorkbooksStoreThem) {
    // Numbers are stored as 16-digit decimal texts, which carry no kind: whole
    // reals read back as integers, a 17th digit is rounded away.
    const struct {
        Cell written;
        // What describe gives for the cell read back: "i:" for an integer, "r:" for a real, "-"
        // for a missing cell. So 100.0 returns as "i:100", while 0.1 + 0.2, which is
        // 0.30000000000000004 at 17 digits, returns as "r:0.3". The 17-digit integer
        // 12345678901234567 loses its last digit and comes back as a real.
        std::string read;
    } cases[] = {
        {Cell(""), "-"},  // an empty string's cell is left empty
        {Cell(100.0), "i:100"},
        {Cell(-0.0), "i:0"},
        {Cell(0.1 + 0.2), "r:0.3"},
        {Cell(1e16), "r:1e+16"},
        {Cell(std::int64_t{12345678901234567}), "r:1.234567890123457e+16"},
    };
    std::vector<std::vector<Cell>> rows;
    for (const auto& c : cases)
        rows.push_back({c.written});
    TempDir dir;
    const fs::path file = dir.file("numbers.xlsx");
    write_workbook(file.string(), table_of({Cell("x")}, rows));
    const Table read = read_workbook(file.string());
    // The first row holds just an empty string, so this also proves that a blank row at the top is
    // counted. It must be an ASSERT: with fewer rows, the loop would ask for cells that do not
    // exist.
    ASSERT_EQ(read.row_count(), std::size(cases));
    for (std::size_t r = 0; r < std::size(cases); ++r) {
        EXPECT_EQ(describe(read.cell(r, 0)), cases[r].read) << describe(cases[r].written);
    }
}

TEST(WorkbookWriter, TextsAreStringsNeverFormulas) {
    TempDir dir;
    const fs::path file = dir.file("texts.xlsx");
    write_workbook(file.string(), table_of({Cell("f")}, {{Cell("=1+1")}, {Cell("+A1")}}));
    // A formula would be an <f> element in the sheet. Its absence, with the text found letter for
    // letter among the shared strings, shows that a leading "=" gives no special treatment.
    EXPECT_EQ(part_of(file, "xl/worksheets/sheet1.xml").find("<f>"), std::string::npos);
    EXPECT_THAT(part_of(file, "xl/sharedStrings.xml"), HasSubstr("<t>=1+1</t>"));
}

TEST(WorkbookWriter, DateColumnsShowTheTimeOnlyWhenOneHasIt) {
    // The first column has dates at midnight and one text, the second has a single time one second
    // past midnight, and the last two have dates in the heading above integer cells.
    const Table table =
        table_of({Cell("giorni"), Cell("orari"), Cell(at(2024, 5, 6)), Cell(at(2024, 5, 6, 8, 30))},
                 {{Cell(at(2024, 1, 2)), Cell(at(2024, 1, 2)), Cell(1), Cell(2)},
                  {Cell(at(2024, 1, 3)), Cell(at(2024, 1, 3, 0, 0, 1)), Cell(3), Cell(4)},
                  {Cell("testo"), Cell(), Cell(5), Cell(6)}});
    TempDir dir;
    const fs::path file = dir.file("dates.xlsx");
    write_workbook(file.string(), table);
    const auto formats = formats_by_cell(file);
    EXPECT_EQ(formats.at("A2").number_format, "yyyy-mm-dd");
    EXPECT_EQ(formats.at("A3").number_format, "yyyy-mm-dd");
    // The date format goes to the date cells, not to the column as a whole: the text below them
    // stays plain.
    EXPECT_EQ(formats.at("A4").number_format, "");
    // B2 is at midnight, yet shows the time because B3, in the same column, is at 00:00:01. The
    // choice is made per column, so its dates line up.
    EXPECT_EQ(formats.at("B2").number_format, "yyyy-mm-dd hh:mm:ss");
    EXPECT_EQ(formats.at("B3").number_format, "yyyy-mm-dd hh:mm:ss");
    // Headings choose their own format, apart from the cells below: C1 is a date over integers,
    // and C2 stays without a format.
    EXPECT_EQ(formats.at("C1").number_format, "yyyy-mm-dd");
    EXPECT_EQ(formats.at("D1").number_format, "yyyy-mm-dd hh:mm:ss");
    EXPECT_EQ(formats.at("C2").number_format, "");
}

TEST(WorkbookWriter, StylesFillAndBoldChosenCellsWithOneFormatEach) {
    Table table = table_of({Cell("code"), Cell("dos")}, {{Cell("a"), Cell(at(2024, 1, 1))},
                                                         {Cell("b"), Cell(at(2024, 1, 2))},
                                                         {Cell("c"), Cell()},
                                                         {Cell("d"), Cell(at(2024, 1, 4))}});
    const CellStyle yellow_bold{0xFFFF00, true};
    const CellStyle black{0x000000, false};
    const CellStyle bold{std::nullopt, true};
    SheetToWrite sheet{"Dati", table};
    // Keys are {row, column}, counted from zero and leaving out the heading: {0, 1} is B2 and {3,
    // 0} is A5. The heading row has its own map, keyed by column alone. The loop also styles row
    // 2, whose cell in this column is empty.
    for (std::size_t r = 0; r < 4; ++r)
        sheet.styles[{r, 1}] = yellow_bold;
    sheet.styles[{0, 0}] = yellow_bold;
    sheet.styles[{3, 0}] = black;
    sheet.header_styles[1] = bold;
    TempDir dir;
    const fs::path file = dir.file("styles.xlsx");
    write_workbook(file.string(), {sheet});

    const auto formats = formats_by_cell(file);
    // Fills are compared as ARGB text, so 0xFFFF00 is expected as "FFFFFF00" with an opaque alpha
    // in front, and an empty string means no fill. A cell absent from the map makes at() throw,
    // which fails the test.
    const auto expect = [&](const std::string& ref, const std::string& fill, bool is_bold,
                            const std::string& number_format) {
        const CellFormat& f = formats.at(ref);
        EXPECT_EQ(f.fill_rgb, fill) << ref;
        EXPECT_EQ(f.bold, is_bold) << ref;
        EXPECT_EQ(f.number_format, number_format) << ref;
    };
    expect("A1", "", false, "");
    expect("B1", "", true, "");
    expect("A2", "FFFFFF00", true, "");
    expect("B2", "FFFFFF00", true, "yyyy-mm-dd");
    expect("B4", "FFFFFF00", true, "");  // a styled empty cell keeps its look
    // Black is the value zero, and must still count as a fill rather than as none.
    expect("A5", "FF000000", false, "");
    expect("A3", "", false, "");
    // Default, bold heading, yellow text, yellow date, black: one format each.
    EXPECT_EQ(cell_formats(part_of(file, "xl/styles.xml")).size(), 5u);
    // B4 is in the file to carry its fill, but holds no value, so reading must still call it
    // missing.
    EXPECT_TRUE(read_workbook(file.string()).cell(2, 1).is_missing());
}

// Large sheets are made in pieces on several threads: rows, styles and
// shared texts must come out whole and in order across the pieces.
TEST(WorkbookWriter, ALargeSheetReadsBackInOrderAcrossItsPieces) {
    constexpr std::size_t kRows = 70'000;  // several pieces of rows
    // Written, and as it reads back: an empty text is an empty cell.
    Table table;
    Table expected;
    // Each table supplies the columns that are later added to it, so the two sets are built side
    // by side and never exchanged.
    std::vector<Column> written(3, table.new_column());
    std::vector<Column> read(3, expected.new_column());
    for (std::size_t r = 0; r < kRows; ++r) {
        // One row in a thousand, 70 in all, has an empty text. The two tables differ in these rows
        // alone: a pushed empty text on one side, a missing cell on the other.
        if (r % 1000 == 999) {
            written[0].push_text("");
            read[0].push_missing();
        } else {
            // Seven consecutive rows share a code, from "P00000" to "P09999", so the shared texts
            // are referred to again and again. At most one row of the seven is blanked above, so
            // no code disappears.
            const std::string code = fmt::format("P{:05}", r / 7);
            written[0].push_text(code);
            read[0].push_text(code);
        }
        for (Column* column : {&written[1], &read[1]}) {
            // Reals and integers alternate within one column. The added 0.25 matters: a whole real
            // would read back as an integer and the tables would differ.
            if (r % 3 == 0)
                column->push_real(static_cast<double>(r) + 0.25);
            else
                column->push_integer(static_cast<std::int64_t>(r));
        }
        // Dates cycle through 1500 days from 2020-01-01, all at midnight, hence the expected
        // format without a time.
        for (Column* column : {&written[2], &read[2]})
            column->push_datetime(*at(2020, 1, 1).plus_days(static_cast<double>(r % 1500)));
    }
    const char* names[] = {"code", "n", "dos"};
    for (std::size_t c = 0; c < 3; ++c) {
        table.add_column(Cell(names[c]), std::move(written[c]));
        expected.add_column(Cell(names[c]), std::move(read[c]));
    }
    SheetToWrite sheet{"Dati", table};
    // The first and last rows, two neighbours and one row further on: a style shifted by even one
    // row would miss its cell.
    const std::size_t styled_rows[] = {0, 21'844, 21'845, 43'690, kRows - 1};
    for (const std::size_t r : styled_rows)
        sheet.styles[{r, 2}] = CellStyle{0xFFFF00, true};
    TempDir dir;
    const fs::path file = dir.file("large.xlsx");
    write_workbook(file.string(), {sheet});

    EXPECT_EQ(describe(read_workbook(file.string())), describe(expected));
    const auto formats = formats_by_cell(file);
    for (const std::size_t r : styled_rows) {
        // Row 0 of the table is row 2 of the sheet, as the heading takes row 1 and sheets count
        // from one. The last styled row, 69,999, is therefore C70001.
        const std::string ref = "C" + std::to_string(r + 2);
        EXPECT_EQ(formats.at(ref).fill_rgb, "FFFFFF00") << ref;
        EXPECT_EQ(formats.at(ref).number_format, "yyyy-mm-dd") << ref;
    }
    // C3 lies just below the styled C2 and must not take its fill.
    EXPECT_EQ(formats.at("C3").fill_rgb, "");
    // The last row has code 69,999 / 7 = 9,999, so with code zero there are 10,000 distinct ones.
    // A code entered once per piece instead of once per sheet would raise the count. The expected
    // figure leaves out the headings and the empty texts.
    EXPECT_THAT(part_of(file, "xl/sharedStrings.xml"),
                HasSubstr(fmt::format("uniqueCount=\"{}\"", (kRows - 1) / 7 + 1)));
}

TEST(WorkbookWriter, WritesSheetsInOrderAndReplacesAnExistingFile) {
    const Table first = table_of({Cell("uno")}, {{Cell(1)}});
    const Table second = table_of({Cell("due")}, {{Cell(2)}, {Cell(3)}});
    TempDir dir;
    const fs::path file = dir.file("sheets.xlsx");
    // The temporary stream closes at the end of the statement, so the old bytes are on disk before
    // the save. They are no workbook: the save has to replace them whatever they are.
    std::ofstream(file) << "old content";
    write_workbook(file.string(), {{"Dati", first}, {"Dizionario_code", second}});

    const std::string workbook = part_of(file, "xl/workbook.xml");
    EXPECT_LT(workbook.find("name=\"Dati\""), workbook.find("name=\"Dizionario_code\""));
    // The value 3 is in the second data row of the second table, so finding it at A3 of sheet2
    // ties the order of the parts to the order of the arguments.
    EXPECT_THAT(part_of(file, "xl/worksheets/sheet2.xml"), HasSubstr("<c r=\"A3\"><v>3</v>"));
    // Reading without naming a sheet gives the first one.
    EXPECT_EQ(describe(read_workbook(file.string())), describe(first));
    // The finished workbook must be alone in its folder, with no working file beside it.
    EXPECT_EQ(folder_entries(dir.file("")), std::vector<std::string>{"sheets.xlsx"});
}

// Puts the cell at A2, under the heading "x", which is why the failure messages below name A2.
Table table_with(const Cell& cell) {
    return table_of({Cell("x")}, {{cell}});
}

// Reaches a given size without pushing values: resize sets the length, and the headings are the
// column indexes as integers. With zero rows it still makes all the columns, which the width case
// needs.
Table table_of_size(std::size_t rows, std::size_t columns) {
    Table table;
    for (std::size_t c = 0; c < columns; ++c) {
        Column column = table.new_column();
        column.resize(rows);
        table.add_column(Cell(static_cast<std::int64_t>(c)), std::move(column));
    }
    return table;
}

TEST(WorkbookWriter, AFailedSaveLeavesTheExistingFileAndNoTemporary) {
    const Table ok = table_with(Cell(1));
    const Table infinite = table_with(Cell(std::numeric_limits<double>::infinity()));
    const Table old_date = table_with(Cell(at(1899, 12, 31)));
    // One character more than the 32,767 a cell can hold.
    const Table long_text = table_with(Cell(std::string(32768, 'a')));
    // 0xC3 opens a two-byte UTF-8 sequence, and the text ends before its second byte.
    const Table bad_utf8 = table_with(Cell("caf\xC3"));
    // An Excel sheet has 16,384 columns and 1,048,576 rows. This table is one column too wide. The
    // next has exactly as many data rows as a sheet has rows, so the heading pushes it one over.
    const Table too_wide = table_of_size(0, 16385);
    const Table too_long = table_of_size(1048576, 1);
    // Names follow Excel's rules: at most 31 characters, some characters forbidden, no apostrophe
    // at the start, "History" reserved. "Dati" and "DATI" count as the same name, since Excel
    // ignores case there.
    const struct {
        std::string case_name;
        std::vector<SheetToWrite> sheets;
        std::string reason;
    } cases[] = {
        {"no sheets", {}, "nessun foglio"},
        {"long name", {{std::string(32, 'a'), ok}}, "supera i 31 caratteri"},
        // 16 characters, 32 as Excel counts them.
        {"long name in UTF-16", {{repeated("😀", 16), ok}}, "supera i 31 caratteri"},
        {"slash", {{"a/b", ok}}, "caratteri vietati"},
        {"bracket", {{"[x]", ok}}, "caratteri vietati"},
        {"apostrophe", {{"'x", ok}}, "apostrofo"},
        {"empty name", {{"", ok}}, "vuoto"},
        {"reserved", {{"History", ok}}, "riservato"},
        {"repeated", {{"Dati", ok}, {"DATI", ok}}, "ripetuto"},
        {"infinite", {{"Dati", infinite}}, "cella A2 del foglio \"Dati\": il numero infinito"},
        {"old date", {{"Dati", old_date}}, "1899-12-31 è anteriore al 1900"},
        {"long text", {{"Dati", long_text}}, "32.767 caratteri"},
        {"bad utf-8", {{"Dati", bad_utf8}}, "UTF-8"},
        {"wide", {{"Dati", too_wide}}, "16385 colonne"},
        {"long", {{"Dati", too_long}}, "1048576 righe"},
        // A bad second sheet fails after the first is written.
        {"late failure", {{"Dati", ok}, {"Altro", infinite}}, "foglio \"Altro\""},
    };
    TempDir dir;
    const fs::path file = dir.file("keep.xlsx");
    write_workbook(file.string(), ok);
    // The bytes are kept rather than the table, so even a rewrite with equal content but different
    // bytes would be noticed.
    const std::string before = file_bytes(file);
    for (const auto& c : cases) {
        try {
            write_workbook(file.string(), c.sheets);
            // ADD_FAILURE does not leave the test, so the folder checks below still run and the
            // remaining cases get their turn.
            ADD_FAILURE() << c.case_name << ": no failure";
        } catch (const WorkbookError& e) {
            EXPECT_THAT(e.what(), HasSubstr("Impossibile salvare \"" + file.string() + "\": "))
                << c.case_name;
            EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.case_name;
        }
        // Compared after each case, so a damaged file is blamed on the save that did it.
        EXPECT_EQ(file_bytes(file), before) << c.case_name;
        EXPECT_EQ(folder_entries(dir.file("")), std::vector<std::string>{"keep.xlsx"})
            << c.case_name;
    }
}

TEST(WorkbookWriter, ATextLongerThanACellFailsTheSaveNamingWhere) {
    // Excel counts UTF-16 code units: two for a character past U+FFFF.
    const struct {
        std::string case_name;
        std::string text;
        // Bytes would give wrong answers here: 32,767 "é" are 65,534 bytes but 32,767 units, and
        // fit. 16,383 emoji and one "a" make 2 × 16,383 + 1 = 32,767 and fit too, while 16,384
        // emoji make 32,768 and do not.
        bool fits;
    } cases[] = {
        {"ascii at the limit", std::string(32767, 'a'), true},
        {"two-byte characters at the limit", repeated("é", 32767), true},
        {"pairs at the limit", repeated("😀", 16383) + "a", true},
        {"ascii past the limit", std::string(32768, 'a'), false},
        {"pairs past the limit", repeated("😀", 16384), false},
    };
    TempDir dir;
    const fs::path file = dir.file("keep.xlsx");
    write_workbook(file.string(), table_with(Cell(1)));
    const std::string before = file_bytes(file);
    for (const auto& c : cases) {
        // The text is in the second data row, hence row 3 and cell A3 in the message.
        const Table table = table_of({"code_originale"}, {{"A"}, {Cell(c.text)}});
        // Both sheets hold the same long text, and the message must name the first, "Dati".
        const std::vector<SheetToWrite> sheets = {{"Dati", table}, {"Dizionario_code", table}};
        if (c.fits) {
            // Cases that fit go to a file of their own, removed afterwards: keep.xlsx must keep
            // its bytes, and the later folder listings expect it alone.
            const fs::path fits = dir.file("fits.xlsx");
            write_workbook(fits.string(), sheets);
            EXPECT_EQ(read_workbook(fits.string()).column(0).text(1), c.text) << c.case_name;
            fs::remove(fits);
            continue;
        }
        try {
            write_workbook(file.string(), sheets);
            ADD_FAILURE() << c.case_name << ": no failure";
        } catch (const WorkbookError& e) {
            // The whole sentence is compared. One text serves both failing cases because each
            // comes to 32,768 units, written with a dot for thousands as in Italian.
            EXPECT_EQ(std::string(e.what()),
                      "Impossibile salvare \"" + file.string() +
                          "\": il foglio \"Dati\", cella A3 (riga 3, colonna \"code_originale\"), "
                          "ha un testo di 32.768 caratteri, più dei 32.767 caratteri che una cella "
                          "può contenere.")
                << c.case_name;
        }
        EXPECT_EQ(file_bytes(file), before) << c.case_name;
        EXPECT_EQ(folder_entries(dir.file("")), std::vector<std::string>{"keep.xlsx"});
    }
    // A heading is a cell too.
    const Table long_heading = table_of({Cell(std::string(40000, 'h'))}, {{Cell(1)}});
    // ThrowsMessage checks the exception type and its text together. For a heading the message
    // says so, in place of the row and column name given for other cells.
    EXPECT_THAT(
        [&] {
            write_workbook(file.string(), {{"Foglio", long_heading}});
        },
        ::testing::ThrowsMessage<WorkbookError>(
            HasSubstr("cella A1 (intestazione della colonna), ha un testo di 40.000")));
    EXPECT_EQ(file_bytes(file), before);
}

// Counts the entries Linux lists in /proc/self/fd. The listing itself holds a descriptor open and
// is counted too, so the figure is useful only when compared with another call.
std::size_t open_files() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST(WorkbookWriter, AFailedSaveReleasesItsFiles) {
    // The failure is met in the second sheet, after the first was planned.
    const Table late_failure = table_of(
        {Cell("x")}, {{Cell(1)}, {Cell(2)}, {Cell(std::numeric_limits<double>::infinity())}});
    TempDir dir;
    const std::size_t before = open_files();
    // Twenty failures in a row make a leak of a single descriptor per save stand out as a
    // difference of twenty.
    for (int i = 0; i < 20; ++i) {
        EXPECT_THROW(
            write_workbook(dir.file("x.xlsx").string(), {{"A", late_failure}, {"B", late_failure}}),
            WorkbookError);
    }
    EXPECT_EQ(open_files(), before);
}

TEST(WorkbookWriter, NamesTheFolderThatCannotTakeTheFile) {
    TempDir dir;
    const Table ok = table_with(Cell(1));
    // A folder with the very name of the target, so the path exists but cannot be replaced by a
    // file.
    fs::create_directory(dir.file("cartella.xlsx"));
    const struct {
        fs::path target;
        std::string reason;
    } cases[] = {
        {dir.file("manca") / "x.xlsx",
         "la cartella \"" + (dir.file("manca")).string() + "\" non esiste"},
        {dir.file("cartella.xlsx"), "c'è una cartella"},
    };
    for (const auto& c : cases) {
        try {
            write_workbook(c.target.string(), ok);
            ADD_FAILURE() << c.target << ": no failure";
        } catch (const WorkbookError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.reason));
        }
    }
    // The missing folder "manca" must not have been created along the way, and the folder standing
    // in the target's place must remain, still empty.
    EXPECT_EQ(folder_entries(dir.file("")), std::vector<std::string>{"cartella.xlsx"});
    EXPECT_TRUE(fs::is_empty(dir.file("cartella.xlsx")));
}

TEST(WorkbookWriter, RefusesAFolderWithoutWritePermission) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir dir;
    const fs::path locked = dir.file("locked");
    fs::create_directory(locked);
    // Without the write bit the folder can be listed and entered, but no file can be created in
    // it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(
        {
            try {
                write_workbook((locked / "x.xlsx").string(), table_with(Cell(1)));
            } catch (const WorkbookError& e) {
                EXPECT_THAT(e.what(), HasSubstr("permesso negato"));
                // Passing the exception on lets the inner block check the message and the outer
                // EXPECT_THROW the type. Without it, the outer check would see no exception and
                // fail.
                throw;
            }
        },
        WorkbookError);
    // Write permission comes back before the last check, as removing anything left in the folder
    // would need it.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(locked));
}

}  // namespace
}  // namespace rwd
