/*
 * Runs a series of commands in one temporary folder and checks that each prints a single valid
 * JSON document with its keys in a fixed order. The runs form a chain: the first creates the
 * sample workbook that later ones read, and some outputs are inputs of later runs. Values are not
 * compared, only keys and the shape of tables.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_rwd.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

using test::run_rwd;
using test::TempDir;
using Keys = std::vector<std::string>;

// The keys of a JSON object in the order they are written.
Keys keys_of(const nlohmann::ordered_json& object) {
    // The parameter has to be an ordered_json: converting from plain json would give the keys in
    // alphabetical order.
    Keys keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// One run and what it must print; tables names those of its keys whose value must itself be an
// object with columns and rows.
struct Printed {
    std::vector<std::string> arguments;
    Keys keys;
    Keys tables;  // members that are tables: {"columns", "rows"}
};

// Every command that prints JSON prints one valid document ending its last line, with
// its keys in their order; a table is {"columns", "rows"}.
TEST(RwdJsonOutput, EveryCommandPrintsOneDocumentWithItsKeysInOrder) {
    const TempDir dir;
    const std::string in = dir.file("dispensazioni.xlsx").string();
    const std::string measures = dir.file("misure.xlsx").string();
    const auto out = [&dir](const char* name) { return dir.file(name).string(); };
    // Shared by ttd and km, which take the same file, gap and closing date; with() puts the
    // command name in front.
    const std::vector<std::string> ttd = {in, "--gap", "60", "--close", "31-12-2025"};
    const auto with = [](std::vector<std::string> first, const std::vector<std::string>& more) {
        first.insert(first.end(), more.begin(), more.end());
        return first;
    };
    // The order of the entries matters. The sample run writes the input of the others,
    // adherence-measures writes the file adherence reads, and keygen writes the key for the last
    // pseudo run. A new entry must come after those whose files it needs.
    const std::vector<Printed> cases = {
        {{"sample", "--patients", "12", "--seed", "3", "--out", in},
         {"file", "patients", "rows"},
         {}},
        {{"adherence-measures", in, "--out", measures},
         {"close", "gap", "by_drug", "excluded", "rows"},
         {"rows"}},
        {{"adherence-measures", in, "--by-drug", "--close", "30-06-2024"},
         {"close", "gap", "by_drug", "excluded", "rows"},
         {"rows"}},
        {{"adherence", measures},
         {"stats_text", "global_means", "weighted_means", "result"},
         {"result"}},
        {with({"ttd"}, ttd), {"puntoxKM", "marks", "patients"}, {"marks", "patients"}},
        {with({"km"}, ttd),
         {"n", "events", "censored", "excluded", "median", "curve", "marks", "sweep"},
         {"curve", "marks", "sweep"}},
        {{"info", in},
         {"lbl_loaded_file", "lbl_dashboard_file", "lbl_gciclo_status", "lbl_date_min",
          "lbl_date_max", "lbl_date_proj", "lbl_date_diff", "lbl_unique_hospitals",
          "lbl_unique_drugs", "lbl_unique_pdds", "txt_dashboard_preview", "stdout"},
         {}},
        {{"preview", in, "--json"}, {"columns", "rows"}, {}},
        {{"span", in, "--out", out("span.xlsx")}, {"file", "patients"}, {}},
        {{"aggregate", in, "--group", "code,dos", "--max", "ddn,sex,drug_id", "--sum", "mg",
          "--out", out("aggregato.xlsx")},
         {"file", "rows", "columns"},
         {}},
        {{"pseudo", in, "--out", out("pseudo.xlsx")}, {"file", "rows", "codes"}, {}},
        {{"keygen", "--out", out("chiave.key")}, {"fingerprint"}, {}},
        {{"pseudo", in, "--key", out("chiave.key"), "--out", out("chiave.xlsx")},
         {"file", "rows", "codes", "fingerprint"},
         {}},
    };
    for (const Printed& c : cases) {
        const std::string shown = ::testing::PrintToString(c.arguments);
        const auto run = run_rwd(c.arguments);
        // Stops at the first failed run, since later runs may depend on its file and would fail
        // for that reason alone.
        ASSERT_EQ(run.exit_code, 0) << shown << run.err;
        // accept refuses an empty text and anything after the first document. It also guards the
        // next lines: back() needs a non-empty text, and parse would throw on a bad one.
        ASSERT_TRUE(nlohmann::json::accept(run.out)) << shown;
        EXPECT_EQ(run.out.back(), '\n') << shown;
        const auto printed = nlohmann::ordered_json::parse(run.out);
        // Comparing the full list catches a missing, an added and a misplaced key alike.
        EXPECT_EQ(keys_of(printed), c.keys) << shown;
        for (const std::string& table : c.tables)
            EXPECT_EQ(keys_of(printed[table]), (Keys{"columns", "rows"})) << shown << table;
    }
}

}  // namespace
}  // namespace rwd
