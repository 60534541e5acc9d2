/*
 * Runs the ttd command on a small workbook of two patients and checks both what it prints as JSON
 * and what it exports. The expected export comes from calling the same steps directly: read,
 * convert the dates, build the spans, compute, write. A second test goes through refused options
 * and a missing input, where the command must print its error, return 1 and leave no export
 * behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "common/data/closing_date.h"
#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "curve/span_table.h"
#include "curve/ttd.h"
#include "run_rwd.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::run_rwd;
using test::TempDir;
using ::testing::HasSubstr;

// Only for dates that exist in the calendar, as the result is dereferenced without a check.
Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

// Writes the shared input and returns its path. The earliest date, 2024-01-01, also appears in the
// text of kBeforeEveryDispensing, so the two must change together.
std::string dispensings(const TempDir& dir) {
    const std::string in = dir.file("dispensazioni.xlsx").string();
    write_workbook(in, table_of({"code", "dos"}, {
                                                     {"A", day(2024, 1, 1)},
                                                     {"A", day(2024, 3, 1)},
                                                     {"B", day(2025, 6, 1)},
                                                     {"B", day(2025, 12, 1)},  // still running
                                                 }));
    return in;
}

TEST(RwdTtd, PrintsTheRunAndWritesTheWindowsExport) {
    const TempDir dir;
    const std::string in = dispensings(dir);
    const std::string out = dir.file("xkm.xlsx").string();
    const auto run =
        run_rwd({"ttd", in, "--gap", "10", "--close", "01-01-2026", "--cycle=28.5", "--out", out});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto printed = nlohmann::json::parse(run.out);
    // The closing date less the gap: 2026-01-01 minus 10 days.
    EXPECT_EQ(printed["puntoxKM"], "2025-12-22T00:00:00");
    EXPECT_EQ(printed["marks"]["columns"],
              (nlohmann::json{"Mese", "Totale", "Chiusi", "Pct_Chiusi", "Pct_Aperti"}));
    // At month 3 one of the two patients is closed, hence 50 per cent on each side.
    EXPECT_EQ(printed["marks"]["rows"][0], nlohmann::json::parse("[3, 2, 1, 50.0, 50.0]"));
    EXPECT_EQ(printed["patients"]["rows"].size(), 2u);
    // A's last dispensing plus one cycle: 2024-03-01 plus 28.5 days ends at noon on 2024-03-29, so
    // the half day of --cycle is kept.
    EXPECT_EQ(printed["patients"]["rows"][0][4], "2024-03-29T12:00:00");

    Table df = read_workbook(in);
    convert_dos_strict(df);
    const TtdRun expected =
        compute_ttd(span_table(df), {10, *read_closing_date("01-01-2026"), 28.5});
    const TempDir other;
    write_xkm(other.file("x.xlsx").string(), expected.df_calc);
    // Both files are compared as read back, cell by cell, so differences in the packages
    // themselves do not matter.
    EXPECT_EQ(describe(read_workbook(out)), describe(read_workbook(other.file("x.xlsx").string())));
}

// Ends with the newline the command prints after the message.
const std::string kBeforeEveryDispensing =
    "Errore Data: La data di chiusura 01-03-1900 precede la prima dispensazione del file "
    "(01-01-2024): nessun paziente avrebbe un periodo di osservazione.\n";

TEST(RwdTtd, RefusesWhatTheWindowRefusesAndWritesNothing) {
    const TempDir dir;
    const std::string in = dispensings(dir);
    const std::string out = dir.file("xkm.xlsx").string();
    const struct {
        std::vector<std::string> options;
        std::string error;
    } cases[] = {
        {{"--gap=-1", "--close", "01-01-2026"}, "Valore troppo piccolo: "},
        {{"--gap", "x", "--close", "01-01-2026"}, "Valore non valido: "},
        {{"--gap", "0", "--close", "01-01-2026", "--cycle", "-0.5"}, "Valore troppo piccolo: "},
        {{"--gap", "0", "--close", "31-02-2025"}, "Errore Data: Formato data non valido.\n"},
        {{"--gap", "0", "--close", "01-01-26"}, "Errore Data: Formato data non valido.\n"},
        {{"--gap", "0", "--close", "01-03-1900"}, kBeforeEveryDispensing},
    };
    // Each case adds its options to the same input and output, so one check after the loop shows
    // that none of them wrote the export.
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"ttd", in, "--out", out};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto run = run_rwd(arguments);
        EXPECT_EQ(run.exit_code, 1) << c.error;
        EXPECT_THAT(run.err, ::testing::StartsWith(c.error));
        EXPECT_EQ(run.out, "");
    }
    const auto missing =
        run_rwd({"ttd", dir.file("assente.xlsx").string(), "--gap", "0", "--close", "01-01-2026"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_THAT(missing.err, HasSubstr("Errore: Errore lettura file: "));
    EXPECT_FALSE(fs::exists(out));
    // Leaving out --close is a usage error with code 2, while a value that is refused gives 1.
    EXPECT_EQ(run_rwd({"ttd", in, "--gap", "0"}).exit_code, 2);
    EXPECT_THAT(run_rwd({"ttd", "--help"}).out, HasSubstr("--cycle"));
}

}  // namespace
}  // namespace rwd
