/*
 * Checks which ways of writing a cell in the sheet's XML are read, as what value, and which are
 * refused. Each case supplies only the data row; sheet_with() wraps it in a complete set of
 * workbook parts with a fixed heading row, and the parts are then read as a workbook. Accepted
 * forms are compared as tagged text, such as "t:a | -", and refused ones by a fragment of the
 * error message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/data/error.h"
#include "common/data/workbook_reader.h"
#include "xlsx_package.h"

namespace rwd::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Style 1 is the built-in time format h:mm:ss; shared strings "zero", "uno".
Parts sheet_with(const std::string& data_row, bool date1904 = false) {
    // The two headings v and w in row 1 make the table two columns wide, so a data row with a
    // single cell still yields a second, missing one, shown as "-". Data rows must start at row 2,
    // because the reader refuses a row number that does not go up.
    WorkbookSpec spec;
    spec.shared_strings = {"zero", "uno"};
    spec.styles = styles_part({0, 21});
    spec.date1904 = date1904;
    spec.sheet_data =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>v</t></is></c>"
        "<c r=\"B1\" t=\"inlineStr\"><is><t>w</t></is></c></row>" +
        data_row;
    return workbook_parts(spec);
}

// The value row of each sheet, as "A | B" cells (see table_lines).
std::string value_row(const Parts& parts) {
    const auto lines = table_lines(read_parts(parts));
    return lines.size() == 2 ? lines[1] : "(" + std::to_string(lines.size()) + " righe)";
}

// Forms that real producers write and spreadsheet programs open: each must read
// as the value its type carries, nothing more.
TEST(WorkbookReaderCellForms, ReadsTheValueOfEachTypeFromItsOwnElementOnly) {
    // The type attribute decides which child is read: <is> for inlineStr, <v> for the others, and
    // a child that does not belong to the type is ignored even when it holds text. Within <is>,
    // the <t> of plain and rich runs are joined in order, so a and b give "ab", while text outside
    // <t> and phonetic runs are dropped.
    const struct {
        const char* form;
        std::string row;
        const char* expected;
    } cases[] = {
        {"a cached <v> before an inline string",
         R"(<row r="2"><c r="A2" s="1" t="inlineStr"><v>1.0</v><is><r><rPr><b/></rPr>)"
         R"(<t xml:space="preserve">1.</t></r></is></c></row>)",
         "t:1. | -"},
        {"a cached <v> after an inline string",
         R"(<row r="2"><c r="A2" t="inlineStr"><is><t>a</t></is><v>b</v></c></row>)", "t:a | -"},
        {"an inline type with no <is>: nothing to read",
         R"(<row r="2"><c r="A2" t="inlineStr"><v>b</v></c><c r="B2"><v>1</v></c></row>)",
         "- | i:1"},
        {"phonetic runs of an inline string",
         R"(<row r="2"><c r="A2" t="inlineStr"><is><t>漢字</t><rPh sb="0" eb="2"><t>かんじ</t>)"
         R"(</rPh><phoneticPr fontId="1"/></is></c></row>)",
         "t:漢字 | -"},
        {"text between the elements of an inline string",
         "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\">x<is>y<r>z<t>a</t>q</r>\n<t>b</t></is>w</c>"
         "</row>",
         "t:ab | -"},
        {"a stray <is> beside a shared string index",
         R"(<row r="2"><c r="A2" t="s"><v>1</v><is><t>9</t></is></c></row>)", "t:uno | -"},
        {"a stray <is> beside a formula's text result",
         R"(<row r="2"><c r="A2" t="str"><f>B2</f><is><t>z</t></is><v>ok</v></c></row>)",
         "t:ok | -"},
        {"a stray <is> beside a number, text around the formula",
         R"(<row r="2"><c r="A2">x<f>1+1</f>y<v>2</v><is><t>9</t></is></c></row>)", "i:2 | -"},
        {"an empty style is style 0",
         R"(<row r="2"><c r="A2" t="s" s=""><v>0</v></c><c r="B2" s=""><v>7</v></c></row>)",
         "t:zero | i:7"},
        {"an empty type is a number", R"(<row r="2"><c r="A2" t=""><v>3.5</v></c></row>)",
         "r:3.5 | -"},
        {"empty references count as absent ones",
         R"(<row r=""><c r=""><v>1</v></c><c r=""><v>2</v></c></row>)", "i:1 | i:2"},
        {"spans and attributes the reader does not know",
         R"(<row r="2" spans="1:2" ht="15" customHeight="1" x14ac:dyDescent="0.25">)"
         R"(<c r="A2" cm="1" vm="1" ph="1" xml:space="preserve"><v>4</v></c></row>)",
         "i:4 | -"},
        {"a time of day in an ISO date cell, as the same time stored as a serial",
         R"(<row r="2"><c r="A2" s="1" t="d"><v>10:10:10</v></c>)"
         R"(<c r="B2" s="1"><v>0.42372685185185184</v></c></row>)",
         "d:1899-12-31 10:10:10 | d:1899-12-31 10:10:10"},
        {"a time of day with a fraction, and with hours and minutes only",
         R"(<row r="2"><c r="A2" t="d"><v>10:10:10.25</v></c><c r="B2" t="d"><v>T08:05</v></c>)"
         R"(</row>)",
         "d:1899-12-31 10:10:10.250000 | d:1899-12-31 08:05:00"},
        {"a date and a date-time in ISO date cells",
         R"(<row r="2"><c r="A2" t="d"><v>2021-01-01</v></c>)"
         R"(<c r="B2" t="d"><v>2021-01-01T10:10:10Z</v></c></row>)",
         "d:2021-01-01 00:00:00 | d:2021-01-01 10:10:10"},
    };
    for (const auto& c : cases) {
        // Caught for each case, so that one refused form is reported by name and the remaining
        // forms are still tried.
        try {
            EXPECT_EQ(value_row(sheet_with(c.row)), c.expected) << c.form;
        } catch (const WorkbookError& e) {
            ADD_FAILURE() << c.form << ": " << e.what();
        }
    }
}

TEST(WorkbookReaderCellForms, ATimeOfDayFollowsTheWorkbooksDateSystem) {
    // The same time is written once as ISO text and once as a serial, a fraction of a day:
    // 0.42372685185185184 × 86400 s = 36610 s, which is 10:10:10. Both cells must agree, and with
    // the 1904 flag set the day they fall on is 1904-01-01 instead of 1899-12-31.
    const Parts parts = sheet_with(R"(<row r="2"><c r="A2" t="d"><v>10:10:10</v></c>)"
                                   R"(<c r="B2" s="1"><v>0.42372685185185184</v></c></row>)",
                                   true);
    EXPECT_EQ(value_row(parts), "d:1904-01-01 10:10:10 | d:1904-01-01 10:10:10");
}

// What a spreadsheet program would not open, or could only guess at, stays refused.
TEST(WorkbookReaderCellForms, StillRefusesWhatIsDamaged) {
    // The boundaries are close to accepted forms: 24:00:00 is past the last time of a day, a time
    // with a zone offset is refused although a date-time ending in Z is read, and a lone 10 lacks
    // the minutes that T08:05 has. The second-last row repeats number 1, already used by the
    // headings.
    const struct {
        std::string row;
        const char* detail;
    } cases[] = {
        {R"(<row r="2"><c r="A2" t="d"><v>24:00:00</v></c></row>)",
         "data non valida nella cella A2: '24:00:00'"},
        {R"(<row r="2"><c r="A2" t="d"><v>10:10:10+01:00</v></c></row>)",
         "data non valida nella cella A2: '10:10:10+01:00'"},
        {R"(<row r="2"><c r="A2" t="d"><v>10</v></c></row>)", "data non valida nella cella A2"},
        {R"(<row r="2"><c r="A2" s="x"><v>1</v></c></row>)", "stile di cella non valido 'x'"},
        {R"(<row r="2"><c r="A2" t="text"><v>1</v></c></row>)", "tipo di cella sconosciuto 'text'"},
        {R"(<row r="2"><c r="2"><v>1</v></c></row>)", "riferimento di cella non valido '2'"},
        {R"(<row r="1"><c r="A1"><v>1</v></c></row>)", "la riga 1 viene dopo la riga 1"},
        {R"(<row r="2"><c r="A2" t="inlineStr"><is><t>a</is></c></row>)",
         "chiusura inattesa '</is>'"},
    };
    for (const auto& c : cases) {
        try {
            read_parts(sheet_with(c.row));
            // Reached only if the read did not throw, so a damaged row that is accepted counts as
            // a failure and the loop goes on to the next one.
            ADD_FAILURE() << "accepted: " << c.row;
        } catch (const WorkbookError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.detail)) << c.row;
        }
    }
}

TEST(WorkbookReaderCellForms, SharedStringsLeaveOutPhoneticRuns) {
    Parts parts = sheet_with(R"(<row r="2"><c r="A2" t="s"><v>0</v></c>)"
                             R"(<c r="B2" t="s"><v>1</v></c></row>)");
    // Replaces the whole part that sheet_with() wrote, so indexes 0 and 1 now point to these two
    // entries. In the second, x and y stand outside any <t> and the R is phonetic, which leaves
    // ric + co = "ricco".
    parts["xl/sharedStrings.xml"] =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><t>東京</t><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh>"
        "<phoneticPr fontId=\"1\" type=\"noConversion\"/></si>"
        "<si>x<r><rPr><b/></rPr><t>ric</t></r>y<r><t>co</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>R</t></rPh></si></sst>";
    EXPECT_THAT(table_lines(read_parts(parts)), ElementsAre("t:v | t:w", "t:東京 | t:ricco"));
}

}  // namespace
}  // namespace rwd::test
