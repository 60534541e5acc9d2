/*
 * Checks that the chosen name alone decides whether a table is saved as CSV or as a workbook, and
 * what follows from that choice. A workbook has a row limit that CSV does not. A CSV save of
 * several sheets writes further files beside the chosen one, so these too are compared with the
 * sources before anything is overwritten.
 */
#include "common/data/table_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/data/csv/csv_writer.h"
#include "common/data/error.h"
#include "common/data/workbook_reader.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::folder_entries;
using test::TempDir;
using ::testing::HasSubstr;

TEST(TableFile, TheExtensionOfTheChosenNameDecides) {
    // Only the last extension counts, in any case of letters. "/d/.csv" is a hidden file without
    // an extension, and the ".csv" of a folder says nothing about the file in it.
    const struct {
        std::string path;
        bool csv;
    } cases[] = {
        {"out.csv", true},       {"/d/OUT.CSV", true},   {"a.Csv", true},    {"out.xlsx", false},
        {"out", false},          {"csv", false},         {"/d/.csv", false}, {"dir.csv/out", false},
        {"out.csv.xlsx", false}, {"out.xlsx.csv", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_csv_name(c.path), c.csv) << c.path;
}

TEST(TableFile, WritesCsvOrAWorkbookByName) {
    const TempDir dir;
    // Both texts could easily change on the way: "007" into the number 7 and "=1+1" into a
    // formula. Reading the workbook back and describing it with kinds shows that they remain text.
    const Table table = table_of({"code", "mg"}, {{"007", 2.5}, {"=1+1", 3}});
    write_table_file(dir.file("t.CSV").string(), table);
    EXPECT_EQ(file_bytes(dir.file("t.CSV")), csv_text(table));
    write_table_file(dir.file("t.xlsx").string(), table);
    EXPECT_EQ(describe(read_workbook(dir.file("t.xlsx").string())), describe(table));
}

// A table past a worksheet's rows, cheap to hold: one column of missing cells.
Table table_of_rows(std::size_t rows) {
    Table table;
    Column column = table.new_column();
    column.resize(rows);
    table.add_column(Cell("code"), std::move(column));
    Column numbers = table.new_column();
    numbers.resize(rows);
    // The single value sits in the last row, so the end of the written file shows whether all the
    // rows arrived.
    numbers.set(rows - 1, Cell(42));
    table.add_column(Cell("n"), std::move(numbers));
    return table;
}

TEST(TableFile, ATablePastASheetGoesToCsvAndIsRefusedAsAWorkbook) {
    const TempDir dir;
    // As many data rows as a worksheet has rows in all. The header takes one, which leaves
    // 1048575, so this table is too long by exactly one.
    const Table big = table_of_rows(1'048'576);
    try {
        write_table_file(dir.file("big.xlsx").string(), {{"Dati", big}});
        ADD_FAILURE() << "no failure";
    } catch (const WorkbookError& e) {
        EXPECT_THAT(e.what(), HasSubstr("il foglio \"Dati\" ha 1048576 righe, più delle 1048575"));
        EXPECT_THAT(e.what(), HasSubstr("scegliere un nome .csv"));
    }
    // The refusal must leave nothing behind, not even a partly written workbook.
    EXPECT_EQ(folder_entries(dir.file("")), std::vector<std::string>{});

    write_table_file(dir.file("big.csv").string(), {{"Dati", big}});
    const std::string text = file_bytes(dir.file("big.csv"));
    // One line end for each row and one for the header. A row with both cells missing is just ";",
    // and the last row ends in 42.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1'048'577);
    EXPECT_TRUE(text.ends_with("\r\n;\r\n;42\r\n"));
}

TEST(TableFile, ACsvNameIsRefusedWhenAFileItWritesIsASource) {
    const TempDir dir;
    const std::string source = dir.file("in.xlsx").string();
    write_table_file(source, table_of({"a"}, {{1}}));
    // Saving several sheets as out.csv also writes names of the form out_<sheet>.csv. One such
    // name is a link to the source here, so the save would reach the source through it.
    fs::create_symlink(source, dir.file("out_Dizionario_code.csv"));
    fs::create_hard_link(source, dir.file("hard_Dati.CSV"));
    const std::string other = dir.file("other_x.csv").string();
    write_table_file(other, table_of({"a"}, {{1}}));
    // The names beside the output are built from its stem, an underscore and its extension as
    // typed. So hard.CSV collides with hard_Dati.CSV while hard.csv does not, and "ou" fails
    // because no underscore follows it in the existing name. other_x.csv does match other.csv, but
    // it is not one of the sources.
    const struct {
        std::string output;
        std::string refusal;  // empty: none
    } cases[] = {
        {source, "Il file scelto è il file di origine \"" + source + "\""},
        {dir.file("out.csv").string(), "Un CSV di più fogli scrive anche \"" +
                                           dir.file("out_Dizionario_code.csv").string() +
                                           "\", che è il file di origine \"" + source + "\""},
        {dir.file("hard.CSV").string(), "scrive anche \"" + dir.file("hard_Dati.CSV").string()},
        // Not a name the CSV save writes beside these.
        {dir.file("out.xlsx").string(), ""},
        {dir.file("hard.csv").string(), ""},
        {dir.file("ou.csv").string(), ""},
        {dir.file("other.csv").string(), ""},
    };
    for (const auto& c : cases) {
        const auto refusal = output_over_source_refusal(c.output, {"", source});
        if (c.refusal.empty())
            EXPECT_EQ(refusal, std::nullopt) << c.output;
        else
            EXPECT_THAT(refusal.value_or(""), HasSubstr(c.refusal)) << c.output;
    }
}

}  // namespace
}  // namespace rwd
