/*
 * Checks how the command line takes option values: empty after an equals sign, left out, negative,
 * or too large. The fixture makes a folder with one workbook and one mapping file the working
 * directory, and the tests run commands there with relative names. Most of the tests are tables of
 * arguments with the exit code and a piece of the error message. After a refused run in these
 * tables, the folder must still hold just the two files of the fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/data/workbook_writer.h"
#include "run_rwd.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::run_rwd;
using test::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

// The runs write relative names into a folder of their own, so a value taken from
// the wrong argument shows up as a stray file there.
class RwdOptionValues : public ::testing::Test {
  protected:
    void SetUp() override {
        write_workbook(
            dir_.file(kInput),
            table_of({"code", "sex", "drug_id", "dos", "mg", "pwp", "MPR", "PDC", "PDCc"},
                     {{"A", "M", "DRUG_A", "2024-01-10", 100, 30, 1.0, 1.0, 1.0},
                      {"A", "M", "DRUG_A", "2024-02-10", 100, 30, 0.5, 0.5, 0.5},
                      {"B", "F", "DRUG_B", "2024-01-05", 50, 20, 0.8, 0.8, 0.8}}));
        // The stream is a temporary and closes here, so the mapping is on disk before any run.
        std::ofstream(dir_.file(kMapping)) << "DRUG_A: 2\n";
        // Kept before the change of folder below, since TearDown needs the old one.
        previous_ = fs::current_path();
        fs::current_path(dir_.file(""));
    }
    // The working directory belongs to the whole process, so it is put back before dir_ is
    // destroyed and before another test starts.
    void TearDown() override { fs::current_path(previous_); }

    static constexpr const char* kInput = "dati.xlsx";
    static constexpr const char* kMapping = "map.txt";
    TempDir dir_;
    fs::path previous_;
};

// The message needs to be only a part of the error stream, so the usage errors can be checked by
// the option they name.
struct OptionCase {
    std::vector<std::string> arguments;
    int exit_code;
    std::string message;  // on the error stream
};

// Complete but for --out, which each case adds. The input name is typed out here and has to stay
// equal to kInput.
const std::vector<std::string> kAggregate = {"aggregate", "dati.xlsx",   "--group", "code",
                                             "--max",     "sex,drug_id", "--sum",   "mg"};

// Works on a copy, so that one case does not leave its options to the next.
std::vector<std::string> aggregate_with(std::vector<std::string> more) {
    std::vector<std::string> arguments = kAggregate;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// An equals sign with nothing after it gives an empty value, and the next argument must not fill
// the gap. File names and the numbers of sample and preview exit with 2; the values that ttd, km,
// adherence-measures, aggregate and pseudo check themselves exit with 1. A --help after an empty
// --out does not save the run.
TEST_F(RwdOptionValues, AnEmptyValueAfterTheEqualsSignIsCheckedLikeAnyValue) {
    const std::string no_name = ": non è stato indicato il nome del file";
    const std::vector<OptionCase> cases = {
        {{"sample", "--patients", "5", "--out=", "--seed=5"}, 2, "--out" + no_name},
        {{"sample", "--patients=", "--out", "s.xlsx"}, 2, "--patients"},
        {{"sample", "--patients", "5", "--out", "s.xlsx", "--seed="}, 2, "--seed"},
        {{"keygen", "--out=", "--help"}, 2, "--out" + no_name},
        {{"preview", "dati.xlsx", "--rows=", "--json"}, 2, "--rows"},
        {{"span", "dati.xlsx", "--out=", "--help"}, 2, "--out" + no_name},
        {{"ttd", "dati.xlsx", "--gap=", "--close", "01-01-2025"},
         1,
         "Valore non valido: --gap: Non è un numero intero.\n"},
        {{"ttd", "dati.xlsx", "--gap", "0", "--close=", "--cycle", "28"},
         1,
         "Errore Data: Formato data non valido.\n"},
        {{"ttd", "dati.xlsx", "--gap", "0", "--close", "01-01-2025", "--cycle="},
         1,
         "Valore non valido: --cycle: Non è un numero.\n"},
        {{"km", "dati.xlsx", "--gap", "0", "--close", "01-01-2025", "--out=", "--sweep=0"},
         2,
         "--out" + no_name},
        {{"adherence", "dati.xlsx", "--out=", "--help"}, 2, "--out" + no_name},
        {{"adherence-measures", "dati.xlsx", "--gap=", "--by-drug"},
         1,
         "Valore non valido: --gap: Non è un numero intero.\n"},
        {{"adherence-measures", "dati.xlsx", "--close=", "--by-drug"},
         1,
         "Errore Data: Formato data non valido.\n"},
        {aggregate_with({"--op-id=", "--pdd-file=map.txt", "--out", "a.xlsx"}), 1,
         "Attenzione: ID Operazione ('id_oper') non può essere vuoto.\n"},
        {aggregate_with({"--start-id=", "--out", "a.xlsx"}), 1,
         "Attenzione: L'ID Iniziale ('id') deve essere un numero intero positivo.\n"},
        {aggregate_with({"--pdd-file=", "--out", "a.xlsx"}), 2, "--pdd-file" + no_name},
        {{"pseudo", "dati.xlsx", "--out=", "--start=5"}, 2, "--out" + no_name},
        {{"pseudo", "dati.xlsx", "--start=", "--out", "p.xlsx"},
         1,
         "Errore: Inserire un numero iniziale valido.\n"},
        {{"pseudo", "dati.xlsx", "--key=", "--out", "p.xlsx"}, 2, "--key" + no_name},
    };
    for (const OptionCase& c : cases) {
        const auto run = run_rwd(c.arguments);
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << shown << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << shown;
        // If --out= took the next argument as its value, a file named --seed=5 could appear here.
        EXPECT_EQ(test::folder_entries(dir_.file("")), (std::vector<std::string>{kInput, kMapping}))
            << shown;
    }
}

TEST_F(RwdOptionValues, AnEmptyCycleIsTheDashboardsUnusableEntry) {
    // Unlike the other commands, info accepts the empty cycle, exits with 0 and shows it as an
    // error status. The file name after it must still be read as the input, not as the cycle.
    const auto run = run_rwd({"info", "--cycle=", "dati.xlsx"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("\"lbl_gciclo_status\": \"Err\""));
    EXPECT_THAT(run.out, HasSubstr("dati.xlsx"));
}

// Without an equals sign, an argument that looks like an option is not taken as a value. In --out
// --seed=5 the name of the file is missing, so the run stops with 2 instead of saving to a file
// called --seed=5. The same goes for -h, for a bare -- and for --version.
TEST_F(RwdOptionValues, AnOptionWhereAValueBelongsIsWrongUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {"sample", "--patients", "5", "--out", "--seed=5"},
        {"sample", "--patients", "5", "--out", "--help"},
        {"sample", "--patients", "5", "--out", "-h"},
        {"sample", "--patients", "--out", "s.xlsx"},
        {"keygen", "--out", "--help"},
        {"preview", "dati.xlsx", "--rows", "--json"},
        {"span", "dati.xlsx", "--out", "--"},
        {"ttd", "dati.xlsx", "--gap", "--close", "01-01-2025"},
        {"km", "dati.xlsx", "--gap", "0", "--close", "01-01-2025", "--sweep", "--out", "k.xlsx"},
        {"adherence", "dati.xlsx", "--out", "--version"},
        {"adherence-measures", "dati.xlsx", "--close", "--by-drug"},
        aggregate_with({"--op-id", "--pdd-file=map.txt", "--out", "a.xlsx"}),
        {"pseudo", "dati.xlsx", "--out", "--start=5"},
        {"pseudo", "dati.xlsx", "--key", "--dictionary", "--out", "p.xlsx"},
        {"cohort", "dati.xlsx", "--cycle", "--help"},
        {"info", "dati.xlsx", "--cycle", "--ciclo=30"},
    };
    for (const auto& arguments : cases) {
        const auto run = run_rwd(arguments);
        const std::string shown = ::testing::PrintToString(arguments);
        EXPECT_EQ(run.exit_code, 2) << shown << run.err;
        EXPECT_THAT(run.err, HasSubstr(": manca il valore, ")) << shown;
        // Also shows that a --help in the place of the value is not carried out, as its text would
        // be printed here.
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_EQ(test::folder_entries(dir_.file("")), (std::vector<std::string>{kInput, kMapping}))
            << shown;
    }
}

// Negative numbers and other texts that name no option stay values, as typed.
TEST_F(RwdOptionValues, ANegativeNumberAfterItsOptionIsStillItsValue) {
    // The workbook has the codes A and B, so the run reports 2 codes, and -2 was accepted as the
    // starting number.
    const auto pseudo = run_rwd({"pseudo", "dati.xlsx", "--start", "-2", "--out", "p.xlsx"});
    ASSERT_EQ(pseudo.exit_code, 0) << pseudo.err;
    EXPECT_THAT(pseudo.out, HasSubstr("\"codes\":2"));
    // The -1 reaches the check of the gap: the error speaks of the minimum and the exit code is 1.
    // Had it been read as an option, the run would have ended with 2 and a missing value.
    const auto ttd = run_rwd({"ttd", "dati.xlsx", "--gap", "-1", "--close", "01-01-2025"});
    EXPECT_EQ(ttd.exit_code, 1);
    EXPECT_EQ(ttd.err, "Valore troppo piccolo: --gap: Il valore minimo consentito è 0.\n");
    // A dash and a letter that name no option are plain text, unlike the -h refused above.
    const auto op_id = run_rwd(aggregate_with({"--op-id", "-x", "--out", "a.xlsx"}));
    ASSERT_EQ(op_id.exit_code, 0) << op_id.err;
}

// A refusal fit for a terminal: the window's check and words on one line, naming the
// option; a number past 64 bits is said to be too large.
TEST_F(RwdOptionValues, RefusedValuesAreOneLineThatSaysWhatIsWrong) {
    // Begins with the quote that closes the number, so each case puts its option and digits in
    // front. The limit is the largest signed 64-bit integer, 2^63 - 1, and the twenty nines of the
    // cases are about ten times that.
    const std::string too_large = "' è troppo grande: il massimo è 9223372036854775807\n";
    // The same number is refused in two ways: by ttd, aggregate and pseudo in their own words with
    // exit code 1, by sample and preview as wrong usage with exit code 2. In 0,,30 the fault is
    // the empty entry between the commas, and the message shows a list that would be accepted.
    const std::vector<OptionCase> cases = {
        {{"ttd", "dati.xlsx", "--gap", "0", "--close", "01-01-2025", "--cycle", "abc"},
         1,
         "Valore non valido: --cycle: Non è un numero.\n"},
        {{"ttd", "dati.xlsx", "--gap=99999999999999999999", "--close", "01-01-2025"},
         1,
         "Valore non valido: --gap: Il numero è troppo grande.\n"},
        {{"km", "dati.xlsx", "--gap", "0", "--close", "01-01-2025", "--cycle=-0.5"},
         1,
         "Valore troppo piccolo: --cycle: Il valore minimo consentito è 0.\n"},
        {{"km", "dati.xlsx", "--gap", "0", "--close", "01-01-2025", "--sweep", "0,,30"},
         1,
         "Valore non valido: --sweep: Elenco dei gap non valido: c'è una voce vuota. Scrivi i gap in giorni "
         "(numeri interi da 0 in su) separati da virgole, per esempio 0, 30, 60, 90, 180.\n"},
        {{"adherence-measures", "dati.xlsx", "--gap=-1"},
         1,
         "Valore troppo piccolo: --gap: Il valore minimo consentito è 0.\n"},
        {aggregate_with({"--start-id=99999999999999999999", "--out", "a.xlsx"}), 1,
         "Attenzione: L'ID Iniziale ('id') è troppo grande: il massimo è "
         "9223372036854775807.\n"},
        {{"pseudo", "dati.xlsx", "--start", "99999999999999999999", "--out", "p.xlsx"},
         1,
         "Errore: Numero iniziale troppo grande: il massimo è 9223372036854775807.\n"},
        {{"sample", "--patients", "5", "--out", "s.xlsx", "--seed=99999999999999999999"},
         2,
         "--seed: '99999999999999999999" + too_large},
        {{"preview", "dati.xlsx", "--rows", "99999999999999999999"},
         2,
         "--rows: '99999999999999999999" + too_large},
    };
    for (const OptionCase& c : cases) {
        const auto run = run_rwd(c.arguments);
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << shown << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << shown;
        // An invitation to try again suits a window that is still open, not a command that has
        // already ended.
        EXPECT_THAT(run.err, Not(HasSubstr("Riprova"))) << shown;
        EXPECT_EQ(test::folder_entries(dir_.file("")), (std::vector<std::string>{kInput, kMapping}))
            << shown;
    }
}

}  // namespace
}  // namespace rwd
