/*
 * Checks how the commands order groups when a key column holds both numbers and texts. One
 * workbook serves cohort, adherence, adherence-measures and aggregate; each case runs a command,
 * takes its table from the printed JSON or from the saved workbook, and compares a few columns
 * with the expected rows. Numbers come first, then texts, whatever the order of the input. A
 * second test keeps the limit of this rule: a number and a text as the sex of one code are still
 * an error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "run_rwd.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

using test::run_rwd;
using test::TempDir;
using Json = nlohmann::json;

Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

// A code column typed partly as numbers, as spreadsheets leave it, and a drug
// column likewise; every tool's columns in one workbook.
std::string mixed_workbook(const TempDir& dir) {
    // The rows are out of order on purpose: B comes before 7, and 7 before A. An order kept from
    // the input would therefore differ from the expected 7, A, B.
    const std::string path = dir.file("misti.xlsx").string();
    write_workbook(
        path,
        table_of({"code", "sex", "drug_id", "dos", "ddn", "mg", "mg_del", "pdd", "pwp", "MPR",
                  "PDC", "PDCc"},
                 {
                     {"B", "F", "X", day(2024, 1, 1), day(1980, 1, 1), 20, 20, 2, 30, 1, 1, 1},
                     {7, "M", 5, day(2024, 1, 1), day(1970, 1, 1), 20, 20, 2, 30, 1, 1, 1},
                     {"A", "F", "X", day(2024, 1, 1), day(1990, 1, 1), 20, 20, 2, 30, 1, 1, 1},
                     {7, "M", "X", day(2024, 1, 11), day(1970, 1, 1), 20, 20, 2, 30, 1, 1, 1},
                     {"A", "F", 5, day(2024, 1, 11), day(1990, 1, 1), 20, 20, 2, 30, 1, 1, 1},
                 }));
    return path;
}

// The named columns of a printed {"columns", "rows"} table, row by row.
std::vector<Json> json_columns(const Json& table, const std::vector<std::string>& names) {
    std::vector<std::size_t> at;
    for (const std::string& name : names) {
        const auto& columns = table.at("columns");
        const auto found = std::find(columns.begin(), columns.end(), name);
        // An EXPECT is used because an ASSERT cannot return from a function with a result. For an
        // unknown name the index stored next is one past the last column, and row.at() then throws
        // instead of reading a wrong cell.
        EXPECT_NE(found, columns.end()) << name;
        at.push_back(static_cast<std::size_t>(found - columns.begin()));
    }
    std::vector<Json> rows;
    for (const Json& row : table.at("rows")) {
        Json picked = Json::array();
        for (const std::size_t c : at)
            picked.push_back(row.at(c));
        // A single column gives bare values and several give arrays, which is why the expected
        // tables are written as 7, "A", "B" in one case and as pairs in another.
        rows.push_back(picked.size() == 1 ? picked[0] : picked);
    }
    return rows;
}

TEST(MixedKeys, NumbersBeforeTextsInEveryToolThatGroups) {
    const TempDir dir;
    const std::string in = mixed_workbook(dir);
    const std::string out = dir.file("uscita.xlsx").string();
    const std::string pdd = dir.file("pdd.txt").string();
    // The temporary stream closes at the end of this statement, so the file is complete before any
    // run reads it. The key 5 is text here, yet it has to match the numeric drug 5 of the
    // workbook.
    std::ofstream(pdd) << "5: 0.5\nX: 1";
    // Ignores the printed JSON and reads the saved workbook. Both aggregate cases save to the same
    // path, so it must be called right after its own run.
    const auto written = [&](const Json&) {
        const Table t = read_workbook(out);
        Json table{{"columns", Json::array()}, {"rows", Json::array()}};
        for (std::size_t c = 0; c < t.column_count(); ++c)
            table["columns"].push_back(t.name_text(c));
        for (std::size_t r = 0; r < t.row_count(); ++r) {
            Json row = Json::array();
            for (std::size_t c = 0; c < t.column_count(); ++c) {
                const Cell cell = t.cell(r, c);
                // Integers and reals stay numbers, so that a 7 saved as text would not equal the
                // expected 7. Other kinds are compared by their text.
                row.push_back(cell.kind() == Kind::Integer ? Json(cell.integer())
                              : cell.kind() == Kind::Real  ? Json(cell.real())
                                                           : Json(cell_text(cell)));
            }
            table["rows"].push_back(row);
        }
        return table;
    };
    // Only the pointer is captured, so the key must outlive the returned function, as the string
    // literals used here do.
    const auto printed = [](const char* key) {
        return [key](const Json& shown) { return shown.at(key); };
    };
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::function<Json(const Json&)> table;
        std::vector<std::string> columns;
        // A braced list of pairs that all begin with a text would become a JSON object. These
        // lists begin with a number, which keeps them arrays. In the aggregate by drug, 5 adds up
        // two rows of 20 mg to 40 and X three rows to 60.
        Json expected;
    } cases[] = {
        {"cohort",
         {"cohort", in},
         printed("df_sesso_minimo"),
         {"code", "sex"},
         Json{{7, "M"}, {"A", "F"}, {"B", "F"}}},
        {"cohort ages", {"cohort", in}, printed("df_eta_per_code"), {"code"}, Json{7, "A", "B"}},
        {"adherence", {"adherence", in}, printed("result"), {"code"}, Json{7, "A", "B"}},
        {"adherence-measures",
         {"adherence-measures", in},
         printed("rows"),
         {"code", "n_disp"},
         Json{{7, 2}, {"A", 2}, {"B", 1}}},
        {"adherence-measures --by-drug",
         {"adherence-measures", in, "--by-drug"},
         printed("rows"),
         {"code", "drug_id"},
         Json{{7, 5}, {7, "X"}, {"A", 5}, {"A", "X"}, {"B", "X"}}},
        // Rows by code, then latest dos first; ids in group order.
        {"aggregate by code",
         {"aggregate", in, "--group", "code,drug_id", "--max", "dos", "--sum", "mg", "--pdd-file",
          pdd, "--out", out},
         written,
         {"id", "code", "drug_id", "pdd"},
         Json{
             {2, 7, "X", 1}, {1, 7, 5, 0.5}, {3, "A", 5, 0.5}, {4, "A", "X", 1}, {5, "B", "X", 1}}},
        {"aggregate by drug_id",
         {"aggregate", in, "--group", "drug_id", "--max", "dos", "--sum", "mg", "--pdd-file", pdd,
          "--out", out},
         written,
         {"id", "drug_id", "mg", "pdd"},
         Json{{1, 5, 40, 0.5}, {2, "X", 60, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = run_rwd(c.args);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Json(json_columns(c.table(Json::parse(run.out)), c.columns)), c.expected);
    }
}

TEST(MixedKeys, NumbersAndTextsInOneCodesSexStillFailTheCohort) {
    const TempDir dir;
    const std::string in = dir.file("sesso.xlsx").string();
    // Codes "A" and 7 can be mixed, but code A has the sexes 1 and "F", and putting these two in
    // order is refused.
    write_workbook(in, table_of({"code", "sex"}, {{"A", 1}, {7, "F"}, {"A", "F"}}));
    const auto run = run_rwd({"cohort", in});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_THAT(run.err, ::testing::HasSubstr("impossibile ordinare valori di tipo"));
}

}  // namespace
}  // namespace rwd
