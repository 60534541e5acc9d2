/*
 * Reads workbooks made by real spreadsheet writers: one stored file from LibreOffice, and one that
 * libxlsxwriter writes afresh in each of its two string modes. The tables are flattened to lines
 * in which a prefix gives the kind of each value, so a number read as text or a date read as a
 * number shows up as a difference.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include "common/data/workbook_reader.h"
#include "xlsx_package.h"

namespace rwd::test {
namespace {

using ::testing::ElementsAre;

// Made by LibreOffice Calc from libreoffice_dispensings.csv next to it:
//   soffice --headless --infilter="CSV:44,34,76,1,,1033,false,true" --convert-to xlsx FILE.csv
// Shared strings, LibreOffice's own date formats (yyyy\-mm\-dd), a date-time,
// a scientific format, UTF-8 texts, empty cells.
TEST(WorkbookReaderProducers, ReadsWhatLibreOfficeWrites) {
    const Table table = read_workbook(RWD_TEST_DATA "/libreoffice_dispensings.xlsx");
    EXPECT_THAT(
        table_lines(table),
        ElementsAre(
            "t:code | t:ddn | t:sex | t:drug_id | t:dos | t:mg | t:pdd | t:hospital | t:note",
            "t:P000123 | d:1950-04-12 00:00:00 | t:M | i:1001 | d:2024-01-15 00:00:00 | r:250.5 | "
            "i:2 | t:Ospedale San Giovanni | -",
            "t:P000124 | d:1962-11-30 00:00:00 | t:F | i:1002 | d:2024-02-29 14:30:00 | i:100 | "
            "r:1.5 | t:Città della Salute | t:àèìòù",
            "t:P000125 | - | t:F | i:-7 | d:2024-03-01 00:00:00 | r:0.25 | - | "
            "t:Policlinico \"Umberto I\" | -",
            "t:P000126 | d:1948-01-01 00:00:00 | t:M | i:123456789012 | d:2023-12-31 00:00:00 | "
            "r:0.001 | i:3 | t:Ospedale di Niguarda – Milano | t:日本語"));
}

// libxlsxwriter writes shared strings by default and inline strings in its
// constant-memory mode; both must read the same.
class LibxlsxwriterModes : public ::testing::TestWithParam<bool> {};

TEST_P(LibxlsxwriterModes, ReadsWhatLibxlsxwriterWrites) {
    const TempDir dir;
    const auto path = dir.file("xw.xlsx");
    lxw_workbook_options options{};
    // In constant-memory mode a row is flushed when a later one begins, so the cells below must
    // stay in row order.
    options.constant_memory = GetParam() ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Dati");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy hh:mm");
    worksheet_write_string(sheet, 0, 0, "code", nullptr);
    worksheet_write_number(sheet, 0, 1, 2024, nullptr);
    worksheet_write_string(sheet, 0, 2, "dos", nullptr);
    worksheet_write_string(sheet, 0, 3, "ok", nullptr);
    worksheet_write_string(sheet, 1, 0, "P1 & <P2>", nullptr);
    worksheet_write_number(sheet, 1, 1, 3.25, nullptr);
    lxw_datetime when = {2024, 2, 29, 8, 5, 0.0};
    // Stored as a plain number; the date and time codes of the format are what make it read back
    // as a date.
    worksheet_write_datetime(sheet, 1, 2, &when, date);
    worksheet_write_boolean(sheet, 1, 3, 1, nullptr);
    // Indexes start at 0, so this is sheet row 4. Row 3 is skipped and must come back as a row of
    // empty cells.
    worksheet_write_string(sheet, 3, 0, "a\tb\nc", nullptr);
    worksheet_write_number(sheet, 3, 1, -12, nullptr);
    // The last argument is the stored result. In the next formula it is "P1" although A2 holds "P1
    // & <P2>", so the expected line shows that stored results are read and nothing is calculated.
    worksheet_write_formula_num(sheet, 3, 2, "=B4*2", nullptr, -24);
    worksheet_write_formula_str(sheet, 3, 3, "=A2", nullptr, "P1");
    // Closing is what writes the file, so it has to succeed before the read.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    EXPECT_THAT(table_lines(read_workbook(path.string())),
                ElementsAre("t:code | i:2024 | t:dos | t:ok",
                            "t:P1 & <P2> | r:3.25 | d:2024-02-29 08:05:00 | b:True",
                            "- | - | - | -", "t:a\tb\nc | i:-12 | i:-24 | t:P1"));
}

INSTANTIATE_TEST_SUITE_P(SharedAndInlineStrings, LibxlsxwriterModes, ::testing::Bool());

}  // namespace
}  // namespace rwd::test
