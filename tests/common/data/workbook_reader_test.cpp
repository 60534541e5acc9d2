/*
 * Pins down how the workbook reader turns the XML parts of a package into a table: cell types, the
 * shape of the table, strings, dates, finding the sheet, namespaces and big sheets. A test fills a
 * WorkbookSpec, has workbook_parts make the parts from it, sometimes overwrites one by hand, and
 * reads them with read_parts; two tests write the whole package themselves. Results are mostly
 * compared as lines, the heading row first, with a prefix for the kind of value and "-" for an
 * empty cell.
 */
#include "common/data/workbook_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "xlsx_package.h"

namespace rwd::test {
namespace {

using ::testing::ElementsAre;

// A plain pointer, so the expressions that join it to literals need a std::string to its left or a
// conversion.
constexpr const char* kRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The attributes go in as raw XML. Without them the row has no number and its place follows from
// the row before it: row("", "r=\"5\"") gives an empty row 5, row("") an empty row wherever it
// stands.
std::string row(std::string_view cells, std::string_view attributes = "") {
    return "<row" + std::string(attributes.empty() ? "" : " ") + std::string(attributes) + ">" +
           std::string(cells) + "</row>";
}

TEST(WorkbookReader, ReadsEveryKindOfCell) {
    WorkbookSpec spec;
    spec.shared_strings = {"code", "n", "x", "P001", ""};
    // The list holds number format ids by cell format index: s="0" is general and s="1" is
    // built-in date format 14.
    spec.styles = styles_part({0, 14});
    spec.sheet_data =
        row(R"(<c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>)") +
        // shared string, integer, real, date by style
        row(R"(<c t="s"><v>3</v></c><c><v>-42</v></c><c><v>2.5</v></c>)"
            R"(<c s="1"><v>45000</v></c><c t="d"><v>2024-03-01T00:00:00Z</v></c>)") +
        // inline string, formula text, boolean, error, ISO date, formula without a value
        row(R"(<c t="inlineStr"><is><t>in riga</t></is></c><c t="str"><f>A1</f><v>da formula</v></c>)"
            R"(<c t="b"><v>0</v></c><c t="e"><v>#N/A</v></c><c t="d"><v>2024-02-29T08:15:30.25</v></c>)"
            R"(<c><f>1/0</f></c>)") +
        // empty shared string, empty inline string, empty value, number as exponent,
        // integer too big for 64 bits, explicit t="n", date-styled real
        row(R"(<c t="s"><v>4</v></c><c t="inlineStr"><is><t/></is></c><c><v/></c><c><v>1E3</v></c>)"
            R"(<c><v>99999999999999999999</v></c><c t="n"><v>7</v></c><c s="1"><v>45000.75</v></c>)");
    // The last row has seven cells and the heading three, so four columns have no name. Empty
    // texts, an error and a formula without a stored value all come out as "-". 1E3 is a real
    // though its value is whole, and twenty nines do not fit 64 bits and become 1e+20. Serial
    // 45000 is 2023-03-15 and .75 of a day is 18:00; the Z of the ISO date leaves its time
    // unchanged.
    const Table table = read_parts(workbook_parts(spec));
    EXPECT_THAT(
        table_lines(table),
        ElementsAre(
            "t:code | t:n | t:x | - | - | - | -",
            "t:P001 | i:-42 | r:2.5 | d:2023-03-15 00:00:00 | d:2024-03-01 00:00:00 | - | -",
            "t:in riga | t:da formula | b:False | - | d:2024-02-29 08:15:30.250000 "
            "| - | -",
            "- | - | - | r:1000.0 | r:1e+20 | i:7 | d:2023-03-15 18:00:00"));
}

TEST(WorkbookReader, ShapesTheTableFromRowsAndCellsWhereverTheyAre) {
    WorkbookSpec spec;
    spec.sheet_data =
        // Leading empty rows and a styled empty cell: not the header yet.
        row(R"(<c r="A2" s="0"/>)", R"(r="2")") +
        // Header: a number heading, a gap (missing name), cells without r.
        row(R"(<c r="A3" t="inlineStr"><is><t>a</t></is></c><c r="C3"><v>2024</v></c><c><v>1.5</v></c>)",
            R"(r="3")") +
        // Rows without r follow the previous one; a short row is padded.
        row(R"(<c><v>1</v></c>)") +
        // An empty row in the middle stays; a skipped row (6) too.
        row("", R"(r="5")") +
        // A row wider than the header: the extra column has no name.
        row(R"(<c r="B7"><v>2</v></c><c r="F7"><v>3</v></c>)", R"(r="7")") +
        // Empty rows at the end go, styled empty cells included.
        row(R"(<c r="A8" s="0"/><c r="Z8"><v></v></c>)") + row("", R"(r="20")");
    // Row 3 becomes the heading: A, a gap at B, C, and the cell without r at D. Data rows are 4 to
    // 7, two of them empty. F7 widens the table to six columns, while Z8 does not widen it to 26
    // because its value is empty. Rows 8 and 20 hold nothing and vanish, so four rows remain under
    // the heading.
    const Table table = read_parts(workbook_parts(spec));
    EXPECT_THAT(
        table_lines(table),
        ElementsAre("t:a | - | i:2024 | r:1.5 | - | -", "i:1 | - | - | - | - | -",
                    "- | - | - | - | - | -", "- | - | - | - | - | -", "- | i:2 | - | - | - | i:3"));
}

TEST(WorkbookReader, EmptySheetsGiveEmptyTables) {
    WorkbookSpec spec;
    EXPECT_EQ(read_parts(workbook_parts(spec)).column_count(), 0u);

    // Cells and rows exist here but hold no value, so no heading is found and the table has no
    // columns at all.
    spec.sheet_data = row(R"(<c s="0"/>)") + row("", R"(r="9")");
    EXPECT_EQ(read_parts(workbook_parts(spec)).column_count(), 0u);

    spec.sheet_data = row(R"(<c t="inlineStr"><is><t>solo</t></is></c>)") + row("");
    // The empty row after the heading is dropped, which leaves a column without rows; table_lines
    // then gives the heading line alone.
    const Table header_only = read_parts(workbook_parts(spec));
    EXPECT_THAT(table_lines(header_only), ElementsAre("t:solo"));
    EXPECT_EQ(header_only.row_count(), 0u);
}

TEST(WorkbookReader, JoinsRichTextAndDecodesEscapesInEveryKindOfString) {
    WorkbookSpec spec;
    spec.sheet_data = row(R"(<c t="s"><v>0</v></c><c t="s"><v>1</v></c><c t="s"><v>2</v></c>)") +
                      row(R"(<c t="inlineStr"><is><t>a_x000D_b</t></is></c>)"
                          R"(<c t="str"><v>_x005F_x000D_</v></c><c t="s"><v>3</v></c>)");
    // The text does not matter, since the whole part is overwritten below. The cells above point
    // to its entries 0 to 3 by position, so keep the order of those entries.
    spec.shared_strings = {"placeholder"};
    Parts parts = workbook_parts(spec);
    // Shared strings written the way producers do: runs, phonetic runs, splits by entities.
    parts["xl/sharedStrings.xml"] =
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4">)"
        R"(<si><r><rPr><b/></rPr><t>Ospe</t></r><r><t xml:space="preserve">dale </t></r>)"
        R"(<r><t>&amp; C</t></r></si>)"
        R"(<si><t>東京</t><rPh sb="0" eb="2"><t>トウキョウ</t></rPh><phoneticPr fontId="1"/></si>)"
        R"(<si><t>a_x0009_b_x00e8__xD83D__xDE00_</t></si>)"
        R"(<si><t/></si></sst>)";
    // Runs are joined with their spaces, and the phonetic reading of 東京 is left out. Escapes
    // accept lower-case hex digits, and D83D and DE00, written as two escapes, join into one 😀.
    // _x005F_ stands for an underscore, so _x005F_x000D_ becomes the plain text _x000D_; decoding
    // the result a second time would wrongly turn it into a carriage return. The same rules hold
    // for inline strings and formula texts.
    const Table table = read_parts(parts);
    EXPECT_THAT(table_lines(table),
                ElementsAre("t:Ospedale & C | t:東京 | t:a\tbè😀", "t:a\rb | t:_x000D_ | -"));
}

TEST(WorkbookReader, TellsDatesByTheCellFormat) {
    // Cell formats 0..7: general, built-in date, built-in non-date, custom date,
    // custom with date letters only in quotes, elapsed time, a custom format that
    // redefines built-in id 14 as a plain number, a time of day.
    WorkbookSpec spec;
    // The position in the first list is the s of a cell, the value is the number format id, and
    // the pairs define custom codes for ids. Id 22 is a built-in date with time and id 4 a
    // built-in number. For s="6" the definition of id 14 in the file must win over the built-in
    // date.
    spec.styles = styles_part({0, 22, 4, 164, 165, 166, 14, 167}, {{164, "[$-410]dd/mm/yyyy;@"},
                                                                   {165, "0.0&quot; days&quot;"},
                                                                   {166, "[h]:mm:ss"},
                                                                   {14, "0.00"},
                                                                   {167, "hh:mm"}});
    std::string cells;
    // Nine cells for eight formats: s="8" points past the end of the list and must read as a plain
    // number, not fail.
    for (int s = 0; s < 9; ++s) {
        cells += "<c s=\"" + std::to_string(s) + "\"><v>45000.5</v></c>";
    }
    spec.sheet_data = row(R"(<c t="inlineStr"><is><t>h</t></is></c>)") + row(cells);
    const Table table = read_parts(workbook_parts(spec));
    ASSERT_EQ(table.row_count(), 1u);
    EXPECT_THAT(table_lines(table)[1],
                "r:45000.5 | d:2023-03-15 12:00:00 | r:45000.5 | d:2023-03-15 12:00:00 | "
                "r:45000.5 | r:45000.5 | r:45000.5 | d:2023-03-15 12:00:00 | r:45000.5");
}

TEST(WorkbookReader, HonoursBothDateSystemsAndTheFictitiousLeapDay) {
    // The 1900 system counts a 29 February 1900 that never existed: serial 60 falls back to the
    // 28th, and 61 is 1 March. The 1904 system starts at 0 and runs 1462 days behind, so 43538 is
    // the same day as 45000. A negative serial, or one as large as 3e6, which lies beyond the year
    // 9999, stays a number in spite of its date format.
    const struct {
        bool date1904;
        const char* serial;
        const char* expected;
    } cases[] = {
        {false, "1", "d:1900-01-01 00:00:00"},
        {false, "59", "d:1900-02-28 00:00:00"},
        {false, "60", "d:1900-02-28 00:00:00"},
        {false, "61", "d:1900-03-01 00:00:00"},
        {false, "45000", "d:2023-03-15 00:00:00"},
        {true, "0", "d:1904-01-01 00:00:00"},
        {true, "43538", "d:2023-03-15 00:00:00"},
        {false, "-1", "i:-1"},
        {false, "3e6", "r:3000000.0"},
    };
    for (const auto& c : cases) {
        WorkbookSpec spec;
        spec.date1904 = c.date1904;
        // The only cell format is a date, and it has index 0, so the cells below are dates without
        // an s attribute.
        spec.styles = styles_part({14});
        spec.sheet_data = row(R"(<c t="inlineStr"><is><t>d</t></is></c>)") +
                          row(std::string("<c><v>") + c.serial + "</v></c>");
        EXPECT_THAT(table_lines(read_parts(workbook_parts(spec))), ElementsAre("t:d", c.expected))
            << c.serial << (c.date1904 ? " (1904)" : "");
    }
}

TEST(WorkbookReader, Accepts1904WrittenAsTrue) {
    WorkbookSpec spec;
    spec.sheet_data = row(R"(<c t="inlineStr"><is><t>d</t></is></c>)") + row(R"(<c><v>0</v></c>)");
    spec.styles = styles_part({15});
    Parts parts = workbook_parts(spec);
    // Written by hand to have the word "true" where other files have 1. The id rId1 has to match
    // the relationship of the sheet in the parts built above. Serial 0 tells the systems apart, as
    // in the 1904 one it is the first day.
    parts["xl/workbook.xml"] =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"" +
        std::string(kRels) +
        "\"><workbookPr date1904=\"true\"/><sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/>"
        "</sheets></workbook>";
    EXPECT_THAT(table_lines(read_parts(parts)), ElementsAre("t:d", "d:1904-01-01 00:00:00"));
}

// A workbook whose first sheet in workbook order is not sheet1.xml, that lists a
// chart sheet first, keeps its workbook at a path of its own and uses an
// absolute target.
TEST(WorkbookReader, FindsTheFirstWorksheetThroughTheRelationships) {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string pkg = "http://schemas.openxmlformats.org/package/2006/relationships";
    Parts parts;
    parts["_rels/.rels"] = "<Relationships xmlns=\"" + pkg + "\"><Relationship Id=\"a\" Type=\"" +
                           kRels + "/officeDocument\" Target=\"/book/main.xml\"/></Relationships>";
    // The order of the sheet elements decides, not sheetId or the file names. The prefix for the
    // id is rel instead of the usual r, so the attribute has to be recognised by its namespace.
    parts["book/main.xml"] = "<workbook xmlns=\"" + main + "\" xmlns:rel=\"" + kRels +
                             "\"><sheets><sheet name=\"c\" sheetId=\"3\" rel:id=\"r3\"/>"
                             "<sheet name=\"b\" sheetId=\"2\" rel:id=\"r2\"/>"
                             "<sheet name=\"a\" sheetId=\"1\" rel:id=\"r1\"/></sheets></workbook>";
    // r3 comes first in the workbook but is a chart sheet, so r2 is the one to read. Its target
    // starts at the package root, holds a ".." step and an escaped space, and must resolve to
    // "book/sheets/Sheet 2.xml". The target of r1 has no leading slash and counts from the folder
    // of the workbook. The external link names no part and must not disturb the search.
    parts["book/_rels/main.xml.rels"] =
        "<Relationships xmlns=\"" + pkg + "\">" + "<Relationship Id=\"r1\" Type=\"" + kRels +
        "/worksheet\" Target=\"sheets/sheet1.xml\"/>" + "<Relationship Id=\"r2\" Type=\"" + kRels +
        "/worksheet\" Target=\"/book/sheets/../sheets/Sheet%202.xml\"/>" +
        "<Relationship Id=\"r3\" Type=\"" + kRels + "/chartsheet\" Target=\"sheets/chart.xml\"/>" +
        "<Relationship Id=\"x\" Type=\"" + kRels +
        "/hyperlink\" Target=\"http://e.it/\" TargetMode=\"External\"/>" + "</Relationships>";
    const auto one_cell = [&](std::string_view text) {
        return "<worksheet xmlns=\"" + main + "\"><sheetData><row><c t=\"inlineStr\"><is><t>" +
               std::string(text) + "</t></is></c></row></sheetData></worksheet>";
    };
    parts["book/sheets/sheet1.xml"] = one_cell("terzo");
    parts["book/sheets/Sheet 2.xml"] = one_cell("secondo");
    parts["book/sheets/chart.xml"] = "<chartsheet xmlns=\"" + main + "\"/>";
    EXPECT_THAT(table_lines(read_parts(parts)), ElementsAre("t:secondo"));
}

// Strict OOXML namespaces and prefixes on every element of every part.
TEST(WorkbookReader, ReadsStrictNamespacesAndPrefixesEverywhere) {
    const std::string main = "http://purl.oclc.org/ooxml/spreadsheetml/main";
    // Serves both as the namespace of r:id and as the start of the relationship types, so the
    // strict form has to be accepted in both places.
    const std::string rels = "http://purl.oclc.org/ooxml/officeDocument/relationships";
    const std::string pkg = "http://schemas.openxmlformats.org/package/2006/relationships";
    Parts parts;
    parts["_rels/.rels"] = "<p:Relationships xmlns:p=\"" + pkg +
                           "\"><p:Relationship Id=\"rId1\" Type=\"" + rels +
                           "/officeDocument\" Target=\"xl/workbook.xml\"/></p:Relationships>";
    parts["xl/workbook.xml"] =
        "<x:workbook xmlns:x=\"" + main + "\" xmlns:r=\"" + rels +
        "\"><x:workbookPr date1904=\"1\"/><x:sheets>"
        "<x:sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></x:sheets></x:workbook>";
    parts["xl/_rels/workbook.xml.rels"] =
        "<Relationships xmlns=\"" + pkg + "\">" + "<Relationship Id=\"rId1\" Type=\"" + rels +
        "/worksheet\" Target=\"worksheets/sheet1.xml\"/>" + "<Relationship Id=\"rId2\" Type=\"" +
        rels + "/sharedStrings\" Target=\"sharedStrings.xml\"/>" +
        "<Relationship Id=\"rId3\" Type=\"" + rels + "/styles\" Target=\"styles.xml\"/>" +
        "</Relationships>";
    parts["xl/sharedStrings.xml"] = "<x:sst xmlns:x=\"" + main +
                                    "\"><x:si><x:t>quando</x:t></x:si><x:si><x:r><x:t>oggi</x:t>"
                                    "</x:r></x:si></x:sst>";
    // Id 200 is custom, so its date nature comes from the code d-mmm-yy alone. Cell A2 uses format
    // 1, which is this one, and its serial 1 is 2 January because the workbook above chooses the
    // 1904 system.
    parts["xl/styles.xml"] = "<x:styleSheet xmlns:x=\"" + main +
                             "\"><x:numFmts><x:numFmt numFmtId=\"200\" formatCode=\"d-mmm-yy\"/>"
                             "</x:numFmts><x:cellXfs><x:xf numFmtId=\"0\"/><x:xf numFmtId=\"200\"/>"
                             "</x:cellXfs></x:styleSheet>";
    parts["xl/worksheets/sheet1.xml"] =
        "<x:worksheet xmlns:x=\"" + main +
        "\"><x:sheetData><x:row r=\"1\">"
        "<x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c></x:row><x:row r=\"2\"><x:c r=\"A2\" s=\"1\">"
        "<x:v>1</x:v></x:c><x:c r=\"B2\" "
        "t=\"s\"><x:v>1</x:v></x:c></x:row></x:sheetData></x:worksheet>";
    EXPECT_THAT(table_lines(read_parts(parts)),
                ElementsAre("t:quando | -", "d:1904-01-02 00:00:00 | t:oggi"));
}

// Big enough for inflating to run on a second thread; varied enough not to look like a zip bomb.
// Rows numbered or not: a big sheet is read on several threads, or in order.
TEST(WorkbookReader, ReadsABigSheetWholeAndInOrder) {
    for (const bool numbered : {false, true}) {
        WorkbookSpec spec;
        spec.sheet_data = row(
            R"(<c t="inlineStr"><is><t>n</t></is></c><c t="inlineStr"><is><t>code</t></is></c>)");
        constexpr int kRows = 90'000;
        // Row numbers start at r + 2, as XML rows count from 1 and the heading takes the first.
        // The product stays below 713 million and fits an int. 7919 and 100003 share no factor and
        // there are fewer rows than 100003, so no code occurs twice and a misplaced row cannot
        // pass for another.
        for (int r = 0; r < kRows; ++r) {
            spec.sheet_data += (numbered ? "<row r=\"" + std::to_string(r + 2) + "\">" : "<row>") +
                               "<c><v>" + std::to_string(r) +
                               "</v></c><c t=\"inlineStr\"><is><t>P" +
                               std::to_string(r * 7919 % 100'003) + "</t></is></c></row>";
        }
        // Guards the premise of the test: a sheet below 5 MiB might be read without the threads
        // that it is meant to exercise.
        ASSERT_GT(spec.sheet_data.size(), 5u << 20);
        const Table table = read_parts(workbook_parts(spec));
        ASSERT_EQ(table.row_count(), static_cast<std::size_t>(kRows));
        // The first column holds the index of its own row, so a lost or swapped block shows as a
        // wrong number. The step of 997 samples 91 rows spread over the sheet.
        for (int r = 0; r < kRows; r += 997) {
            ASSERT_EQ(table.view(r, 0).integer, r);
            ASSERT_EQ(table.view(r, 1).text, "P" + std::to_string(r * 7919 % 100'003));
        }
    }
}

}  // namespace
}  // namespace rwd::test
