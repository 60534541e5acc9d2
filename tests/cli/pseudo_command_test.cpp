/*
 * Runs the `pseudo` and `keygen` subcommands as real processes through run_rwd and checks the exit
 * code, both output streams and the files left behind. The base fixture writes a small input
 * workbook into a temporary folder; the keyed fixture builds on it and adds a key file. Without a
 * key, codes become running numbers and a dictionary sheet is written; with one, they become
 * hexadecimal pseudonyms and the dictionary appears only on request. Cells are compared as
 * described text whose prefix gives the type, such as `i:7` for a number and `t:7` for text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "run_rwd.h"
#include "table_literal.h"
#include "xlsx_package.h"
#include "xlsx_styles.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::run_rwd;
using test::TempDir;
using Rows = std::vector<std::vector<std::string>>;

// The result of from_parts is dereferenced without a check, so pass only dates that exist in the
// calendar.
Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

class RwdPseudo : public ::testing::Test {
  protected:
    void SetUp() override {
        raw_ = dir_.file("pazienti.xlsx").string();
        out_ = dir_.file("pseudo.xlsx").string();
        // The code column holds a repeated text, a number, a blank and a text that looks like that
        // number. The expected counts and pseudonyms in both fixtures follow from these five rows,
        // so a change here must be carried into them. The last heading is a number, and its column
        // mixes a decimal, a blank, text, an integer and a boolean.
        write_workbook(raw_, table_of({"id", "code", "dos", Cell(2024)},
                                      {{1, "A", day(2024, 1, 5), 1.5},
                                       {2, 7, day(2024, 2, 1), Cell()},
                                       {3, "A", Cell(), "x"},
                                       {4, Cell(), day(2024, 3, 1), 2},
                                       {5, "7", day(2024, 4, 1), Cell::boolean(true)}}));
    }

    TempDir dir_;
    std::string raw_;
    std::string out_;
};

TEST_F(RwdPseudo, WritesDataAndDictionarySheetsThatReadBack) {
    // Numbering starts at -1 and goes up in order of first appearance: "A" gets X-1Y, the number 7
    // gets X0Y and the text "7" gets X1Y.
    const auto run = run_rwd({"pseudo", raw_, "--start=-1", "--out", out_});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto summary = nlohmann::json::parse(run.out);
    EXPECT_EQ(summary["file"], out_);
    EXPECT_EQ(summary["rows"], 5);
    // Five rows give three codes: "A" counts once although it occurs twice, the blank is not
    // counted, and 7 and "7" count separately.
    EXPECT_EQ(summary["codes"], 3);

    const std::string workbook = test::read_zip(out_).at("xl/workbook.xml");
    EXPECT_LT(workbook.find("name=\"Dati\""), workbook.find("name=\"Dizionario_code\""));
    // Every column under its heading as read, the number heading included.
    EXPECT_EQ(describe(read_workbook(out_)),
              (Rows{{"id", "code", "dos", "2024"},
                    {"i:1", "t:X-1Y", "d:2024-01-05 00:00:00", "r:1.5"},
                    {"i:2", "t:X0Y", "d:2024-02-01 00:00:00", "-"},
                    {"i:3", "t:X-1Y", "-", "t:x"},
                    {"i:4", "-", "d:2024-03-01 00:00:00", "i:2"},
                    {"i:5", "t:X1Y", "d:2024-04-01 00:00:00", "b:True"}}));
    // Sheet 2 is the dictionary. Originals keep their cell type, which is what tells the `i:7`
    // entry from the `t:7` entry.
    EXPECT_EQ(describe(test::read_sheet(out_, 2)), (Rows{{"code_originale", "code_trasformato"},
                                                         {"t:A", "t:X-1Y"},
                                                         {"i:7", "t:X0Y"},
                                                         {"t:7", "t:X1Y"}}));
}

TEST_F(RwdPseudo, FailsAsTheWindowWouldAndWritesNothing) {
    // The heading differs from `code` only in its capital letter, so the second case shows that
    // the column is matched with regard to case.
    write_workbook(dir_.file("Code.xlsx").string(), table_of({"Code"}, {{"A"}}));
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"pseudo", raw_, "--start", "1.5", "--out", out_},
         "Errore: Inserire un numero iniziale valido.\n"},
        {{"pseudo", dir_.file("Code.xlsx").string(), "--out", out_},
         "Attenzione: Nessun file caricato o colonna 'code' mancante.\n"},
    };
    for (const auto& c : cases) {
        const auto run = run_rwd(c.args);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        // All cases name the same output path, so a file left by one of them would also make the
        // later checks fail.
        EXPECT_FALSE(fs::exists(out_));
    }

    // Only the first line of the message is pinned here; what follows it is left open.
    const auto unreadable = run_rwd({"pseudo", dir_.file("assente.xlsx").string(), "--out", out_});
    EXPECT_EQ(unreadable.exit_code, 1);
    EXPECT_THAT(unreadable.err, ::testing::StartsWith("Errore: Impossibile leggere il file.\n"));
    EXPECT_FALSE(fs::exists(out_));

    // The folder `manca` is not created, so the input reads well and the failure comes from
    // saving, which has its own prefix.
    const auto unwritable =
        run_rwd({"pseudo", raw_, "--out", dir_.file("manca/pseudo.xlsx").string()});
    EXPECT_EQ(unwritable.exit_code, 1);
    EXPECT_THAT(unwritable.err, ::testing::StartsWith("Errore Salvataggio: "));
}

// The 64 hexadecimal digits that a key file must hold. The pseudonyms and the fingerprint 630dcd29
// expected below belong to this key and change with it.
const std::string kKeyDigits = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

class RwdPseudoKeyed : public RwdPseudo {
  protected:
    // The base SetUp must run first because it fills raw_ and out_, which the keyed tests use as
    // well.
    void SetUp() override {
        RwdPseudo::SetUp();
        key_ = dir_.file("chiave.key").string();
        std::ofstream(key_) << kKeyDigits << '\n';
        // Only the owner may read the file. With wider permissions the command prints a warning,
        // and the tests that expect an empty error stream would fail.
        fs::permissions(key_, fs::perms::owner_read | fs::perms::owner_write);
    }
    std::string key_;
};

TEST_F(RwdPseudoKeyed, WritesKeyedPseudonymsWithKeyInfoAndTheDictionaryOnRequest) {
    const auto run = run_rwd({"pseudo", raw_, "--key", key_, "--out", out_});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Only two codes are counted here, against three without a key: the number 7 and the text "7"
    // are taken as the same code.
    EXPECT_EQ(
        nlohmann::json::parse(run.out),
        (nlohmann::json{{"file", out_}, {"rows", 5}, {"codes", 2}, {"fingerprint", "630dcd29"}}));
    EXPECT_THAT(test::sheet_names(out_), ::testing::ElementsAre("Dati", "Info_chiave"));
    const Table data = read_workbook(out_);
    // Each pseudonym is a P followed by 20 hexadecimal digits. Rows 1 and 3 agree because both
    // hold "A", rows 2 and 5 because both hold 7 in some form, and the blank stays blank.
    EXPECT_THAT(describe(data.column("code")),
                ::testing::ElementsAre("t:P54B883732A23288FD06D", "t:PA341A055534286F77074",
                                       "t:P54B883732A23288FD06D", "-", "t:PA341A055534286F77074"));
    EXPECT_EQ(describe(test::read_sheet(out_, 2)),
              (Rows{{"voce", "valore"},
                    {"t:schema", "t:HMAC-SHA-256 rwd-pseudo-v1"},
                    {"t:impronta_chiave", "t:630dcd29"}}));
    const std::string key_text = test::file_bytes(key_);
    EXPECT_EQ(test::file_bytes(out_).find(kKeyDigits), std::string::npos);

    // This run writes over the workbook of the first one. The dictionary goes after the key
    // information, so it is sheet 3 here.
    const auto with_dictionary =
        run_rwd({"pseudo", raw_, "--key=" + key_, "--dictionary", "--out", out_});
    ASSERT_EQ(with_dictionary.exit_code, 0) << with_dictionary.err;
    EXPECT_THAT(test::sheet_names(out_),
                ::testing::ElementsAre("Dati", "Info_chiave", "Dizionario_code"));
    // The shared pseudonym of 7 and "7" has a single entry, which shows the form met first, the
    // number from row 2.
    EXPECT_EQ(describe(test::read_sheet(out_, 3)), (Rows{{"code_originale", "code_trasformato"},
                                                         {"t:A", "t:P54B883732A23288FD06D"},
                                                         {"i:7", "t:PA341A055534286F77074"}}));
    EXPECT_EQ(test::file_bytes(key_), key_text);
}

TEST_F(RwdPseudoKeyed, WarnsOfAnOpenKeyFileAndGoesOn) {
    // The add option keeps the owner's bits and only widens access, so the key can still be read
    // and the warning is the sole difference.
    fs::permissions(key_, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    const auto run = run_rwd({"pseudo", raw_, "--key", key_, "--out", out_});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "Attenzione: Il file chiave è leggibile da altri utenti.\n");
    EXPECT_TRUE(fs::exists(out_));
}

TEST_F(RwdPseudoKeyed, FailsWithoutWritingAnything) {
    // Dropping the first digit leaves 63, one short of the required 64.
    std::ofstream(dir_.file("corta.key").string()) << kKeyDigits.substr(1) << '\n';
    write_workbook(dir_.file("Code.xlsx").string(), table_of({"Code"}, {{"A"}}));
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"pseudo", raw_, "--key", dir_.file("corta.key").string(), "--out", out_},
         "Errore: File chiave non valido: servono 64 cifre esadecimali.\n"},
        {{"pseudo", raw_, "--key", dir_.file("assente.key").string(), "--out", out_},
         "Errore: Impossibile leggere la chiave.\nfile non trovato: " +
             dir_.file("assente.key").string() + "\n"},
        // The key is read before the workbook.
        {{"pseudo", dir_.file("assente.xlsx").string(), "--key", dir_.file("corta.key").string(),
          "--out", out_},
         "Errore: File chiave non valido: servono 64 cifre esadecimali.\n"},
        {{"pseudo", dir_.file("Code.xlsx").string(), "--key", key_, "--out", out_},
         "Attenzione: Nessun file caricato o colonna 'code' mancante.\n"},
    };
    for (const auto& c : cases) {
        const auto run = run_rwd(c.args);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(out_));
    }

    const std::string key_text = test::file_bytes(key_);
    // The link has a harmless workbook name but leads to the key, so comparing path names would
    // not be enough to protect it.
    fs::create_symlink(key_, dir_.file("collegamento.xlsx"));
    for (const std::string& target : {key_, dir_.file("collegamento.xlsx").string()}) {
        const auto onto_key = run_rwd({"pseudo", raw_, "--key", key_, "--out", target});
        EXPECT_EQ(onto_key.exit_code, 1);
        EXPECT_EQ(onto_key.err, "Errore Salvataggio: Il file scelto è il file chiave.\n");
    }
    // Both refused saves must leave the key as it was, since a key written over could no longer
    // reproduce its pseudonyms.
    EXPECT_EQ(test::file_bytes(key_), key_text);
}

// A start number belongs to the numbering without a key, and the dictionary option needs a key.
// Either mix ends with code 2, the code for wrong usage, rather than 1 for a failed run.
TEST_F(RwdPseudoKeyed, RefusesMixedOptionsAsWrongUsage) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"pseudo", raw_, "--key", key_, "--start", "5", "--out", out_},
             {"pseudo", raw_, "--dictionary", "--out", out_}}) {
        const auto run = run_rwd(args);
        EXPECT_EQ(run.exit_code, 2) << run.err;
        EXPECT_FALSE(fs::exists(out_));
    }
}

TEST(RwdKeygen, CreatesAPrivateKeyOnceAndPrintsItsFingerprint) {
    TempDir dir;
    const std::string first = dir.file("uno.key").string();
    const auto run = run_rwd({"keygen", "--out", first});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string fingerprint = nlohmann::json::parse(run.out).at("fingerprint");
    EXPECT_THAT(fingerprint, ::testing::MatchesRegex("[0-9a-f]{8}"));
    // The mask keeps the permission bits for owner, group and others and drops special bits such
    // as set-user-ID.
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const std::string text = test::file_bytes(first);
    EXPECT_THAT(text, ::testing::MatchesRegex("[0-9a-f]{64}\n"));

    // An existing file is refused instead of replaced, so a second call cannot destroy a key
    // already in use.
    const auto again = run_rwd({"keygen", "--out", first});
    EXPECT_EQ(again.exit_code, 1);
    EXPECT_EQ(again.err, "Errore: Il file esiste già: " + first + "\n");
    EXPECT_EQ(test::file_bytes(first), text);

    const auto second = run_rwd({"keygen", "--out", dir.file("due.key").string()});
    ASSERT_EQ(second.exit_code, 0);
    EXPECT_NE(nlohmann::json::parse(second.out).at("fingerprint"), fingerprint);
    EXPECT_NE(test::file_bytes(dir.file("due.key")), text);
}

}  // namespace
}  // namespace rwd
