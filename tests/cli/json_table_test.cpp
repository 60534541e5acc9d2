/*
 * Checks how cells and tables are turned into JSON text. Each kind of cell is tested both alone
 * and inside a one-cell table, so the two ways of writing it cannot drift apart. The table tests
 * then cover the layout, headings that are not texts, tables without content and text that is not
 * valid UTF-8.
 */
#include "cli/json_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "table_literal.h"

namespace rwd {
namespace {

std::string table_json_text(const Table& table) {
    std::ostringstream out;
    write_table_json(out, table);
    return out.str();
}

// The one row of a one-cell table, as the table's writer writes it.
std::string written_row(const Cell& cell) {
    const std::string text = table_json_text(table_of({Cell("x")}, {{cell}}));
    // The + 1 skips the newline so that the slice starts at the row's own bracket. It ends before
    // the last newline that closes the rows: a cell of 42 gives "[42]".
    const std::size_t from = text.find("\n[") + 1;
    return text.substr(from, text.rfind("\n]}") - from);
}

TEST(CellJson, KeepsTheKindOfEveryCell) {
    // The large integer is -(2^53 + 1), which a double cannot hold, so it shows that integers do
    // not pass through one. Whole reals keep ".0" and minus zero its sign. Infinity and NaN have
    // no JSON form and become null, and a fraction of a second appears only when it is not zero.
    const struct {
        Cell cell;
        const char* json;
    } cases[] = {
        {Cell(42), "42"},
        {Cell(std::int64_t{-9007199254740993}), "-9007199254740993"},
        {Cell(100.0), "100.0"},
        {Cell(-3.0), "-3.0"},
        {Cell(0.1), "0.1"},
        {Cell(0.1 + 0.2), "0.30000000000000004"},
        {Cell(1e16), "1e+16"},
        {Cell(1e300), "1e+300"},
        {Cell(1.5e-7), "1.5e-07"},
        {Cell(-0.0), "-0.0"},
        {Cell(std::numeric_limits<double>::infinity()), "null"},
        {Cell(std::nan("")), "null"},
        {Cell("àé \"x\"\n💊"), "\"àé \\\"x\\\"\\n💊\""},
        {Cell(""), "\"\""},
        {Cell(*DateTime::from_parts(2024, 3, 5)), "\"2024-03-05T00:00:00\""},
        {Cell(*DateTime::from_parts(2024, 3, 5, 14, 7, 9)), "\"2024-03-05T14:07:09\""},
        {Cell(*DateTime::from_parts(2024, 3, 5, 14, 7, 9, 250000)),
         "\"2024-03-05T14:07:09.250000\""},
        {Cell::boolean(true), "true"},
        {Cell::boolean(false), "false"},
        {Cell(), "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cell_json(view_of(c.cell)).dump(), c.json) << cell_text(c.cell);
        // The table writer must give the same text as cell_json for the same cell.
        EXPECT_EQ(written_row(c.cell), std::string("[") + c.json + "]") << cell_text(c.cell);
    }
}

TEST(TableJson, ColumnsAreCellsAndRowsFollowInOrder) {
    // Headings are cells too: the number 2023 stays a number and the empty heading becomes null.
    const Table table =
        table_of({Cell("code"), Cell(2023), Cell()},
                 {{Cell("a"), Cell(1.0), Cell()}, {Cell("b"), Cell(2), Cell::boolean(true)}});
    const std::string text = table_json_text(table);
    const auto parsed = nlohmann::json::parse(text);
    EXPECT_EQ(parsed, nlohmann::json::parse(R"({"columns": ["code", 2023, null],
        "rows": [["a", 1.0, null], ["b", 2, true]]})"));
    // The comparison of parsed values treats 1 and 1.0 as equal, so only a search in the text can
    // tell them apart.
    EXPECT_NE(text.find("1.0"), std::string::npos);  // the real stays a real in the text
    // A row a line; the object ends where its brace does, to stand as a value.
    EXPECT_EQ(text.substr(text.find("\"rows\"")),
              "\"rows\": [\n[\"a\", 1.0, null],\n[\"b\", 2, true]\n]}");
}

TEST(TableJson, EmptyTablesAndBrokenTextsStayValidJson) {
    // A table without columns and one with a heading but no rows both need an empty rows list, not
    // a missing key.
    EXPECT_EQ(nlohmann::json::parse(table_json_text(Table())),
              nlohmann::json::parse(R"({"columns": [], "rows": []})"));
    const Table no_rows = table_of({Cell("x")}, {});
    EXPECT_EQ(nlohmann::json::parse(table_json_text(no_rows)),
              nlohmann::json::parse(R"({"columns": ["x"], "rows": []})"));
    // The lone byte C3 is an unfinished UTF-8 sequence; without its replacement by U+FFFD the
    // document would not parse.
    const auto parsed =
        nlohmann::json::parse(table_json_text(table_of({Cell("x")}, {{Cell("caf\xC3")}})));
    EXPECT_EQ(parsed["rows"][0][0], "caf\xEF\xBF\xBD");
}

}  // namespace
}  // namespace rwd
