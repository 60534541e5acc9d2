/*
 * Checks the text JsonOut writes to a stream, byte for byte, for its line, compact and indented
 * layouts. Members are added by chained calls and end() closes the object. Tables go through the
 * same calls as plain values and keep their own row-per-line form in each layout.
 */
#include "cli/json_out.h"

#include <gtest/gtest.h>

#include <sstream>

#include "table_literal.h"

namespace rwd {
namespace {

// The real 2.0 and the empty cell are there to show that a real keeps its decimal point and that
// an empty cell becomes null.
const Table kTable = table_of({Cell("x"), Cell("y")}, {{Cell(1), Cell("a")}, {Cell(2.0), Cell()}});
constexpr const char* kTableText =
    "{\"columns\": [\"x\", \"y\"], \"rows\": [\n[1, \"a\"],\n[2.0, null]\n]}";

// Each command's layout, byte for byte, and still one valid document.
TEST(JsonOut, WritesEachLayoutExactly) {
    // A same_line member is followed by a space and a line member by a newline. The ordered object
    // keeps b before a, where a plain json object would sort them.
    std::ostringstream lines;
    JsonOut(lines)
        .same_line("close", nullptr)
        .same_line("gap", 90)
        .same_line("by_drug", false)
        .line("excluded", nlohmann::ordered_json{{"b", 1}, {"a", 0}})
        .line("rows", kTable)
        .end();
    EXPECT_EQ(lines.str(), std::string("{\"close\": null, \"gap\": 90, \"by_drug\": false,\n"
                                       "\"excluded\": {\"b\":1,\"a\":0},\n\"rows\": ") +
                               kTableText + "}\n");

    std::ostringstream compact;
    JsonOut(compact)
        .compact_members({{"n", 2}, {"median", {{"months", 2.5}, {"upper", nullptr}}}})
        .line("curve", Table())
        .end();
    EXPECT_EQ(compact.str(),
              "{\"n\":2,\"median\":{\"months\":2.5,\"upper\":null},\n"
              "\"curve\": {\"columns\": [], \"rows\": []}}\n");

    // An optional table is written as a table when it holds one and as null when it is empty.
    std::ostringstream indented;
    JsonOut(indented, JsonOut::Layout::Indented)
        .line("Nr_tratt", 3)
        .line("Age_M", "N/D")
        .line("df", std::optional<Table>(kTable))
        .line("missing", std::optional<Table>())
        .end();
    EXPECT_EQ(indented.str(),
              std::string("{\n  \"Nr_tratt\": 3,\n  \"Age_M\": \"N/D\",\n  \"df\": ") + kTableText +
                  ",\n  \"missing\": null\n}\n");

    // The exact comparisons above could pin a malformed text, so each result is also checked to be
    // valid JSON.
    for (const std::string& text : {lines.str(), compact.str(), indented.str()})
        EXPECT_TRUE(nlohmann::json::accept(text)) << text;
}

TEST(JsonOut, TextsThatAreNoUtf8GetTheReplacementCharacter) {
    std::ostringstream out;
    // The byte C3 opens a two-byte UTF-8 sequence that is cut short here. It becomes U+FFFD, bytes
    // EF BF BD, in keys as well as in values.
    JsonOut(out).line("caf\xC3", "caf\xC3").end();
    EXPECT_EQ(out.str(), "{\"caf\xEF\xBF\xBD\": \"caf\xEF\xBF\xBD\"}\n");
}

}  // namespace
}  // namespace rwd
