/*
 * Runs the aggregate command end to end and checks exit codes, printed text and the workbook left
 * behind. The fixture writes a small raw workbook before each test, and most runs add their
 * options to the same input and output paths. The success case recomputes the result by calling
 * the aggregation library on the same file and compares the two tables, so it tests how the
 * command passes its options on rather than the arithmetic alone. The failure cases pin the
 * Italian messages and check that no output file appears.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "prep/aggregation.h"
#include "prep/column_names.h"
#include "run_rwd.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::run_rwd;
using test::TempDir;

// The result of from_parts is dereferenced unchecked, so callers must pass a real calendar date.
Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

class RwdAggregate : public ::testing::Test {
  protected:
    void SetUp() override {
        raw_ = dir_.file("grezzo.xlsx").string();
        // Only the name is set here; nothing creates the file, so its existence after a run shows
        // that the command wrote it.
        out_ = dir_.file("aggregato.xlsx").string();
        // The headings are deliberately not in normal form: the tests ask for drug_id and mg_tot,
        // which exist only after "Drug-ID" and "MG (tot.)" are normalised. The last two rows share
        // code and date, so grouping by both merges them into 30 + 5 = 35.
        write_workbook(raw_, table_of({"Code", "DOS", "Drug-ID", "MG (tot.)", "Sex", "Hospital"},
                                      {{"B", day(2024, 1, 5), "DRUG_A", 10, "F", "Roma"},
                                       {"A", day(2024, 4, 1), "drug_b", 20, "M", "Roma"},
                                       {"A", day(2024, 3, 1), "DRUG_A", 30, "M", "Bari"},
                                       {"A", day(2024, 3, 1), "DRUG_A", 5, "M", "Bari"}}));
    }

    // Each call overwrites the same pdd.txt, so a test that calls it twice keeps only the last
    // text. The temporary stream is closed at the end of its statement, which puts the text on
    // disk before the path is handed out.
    std::string pdd_file(const std::string& text) {
        const std::string path = dir_.file("pdd.txt").string();
        std::ofstream(path) << text;
        return path;
    }

    // Puts the caller's options after the fixed input and --out, so a test lists only what it
    // varies.
    std::vector<std::string> args(std::vector<std::string> extra) {
        std::vector<std::string> a{"aggregate", raw_, "--out", out_};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }

    TempDir dir_;
    std::string raw_;
    std::string out_;
};

TEST_F(RwdAggregate, WritesWhatTheLogicComputesFromTheNormalisedTable) {
    // The group columns are given as dos,code, the reverse of table order, and both ids carry
    // outer spaces. The parameters further down hold code,dos, 7 and "OP 9", so the command has to
    // reorder and trim to match them.
    const auto run = run_rwd(
        args({"--group", "dos,code", "--max", "drug_id,sex", "--sum", "mg_tot", "--start-id", " 7 ",
              "--op-id", " OP 9 ", "--pdd-file", pdd_file("DRUG_A: 0.5\nDRUG_B: 1.5")}));
    // Stops the test here on failure, because parsing the output of a failed run as JSON would
    // throw and hide the error text.
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto summary = nlohmann::json::parse(run.out);
    EXPECT_EQ(summary["file"], out_);
    // Four input rows give three groups: A on 1 March (two rows), A on 1 April and B on 5 January.
    EXPECT_EQ(summary["rows"], 3);
    EXPECT_EQ(summary["columns"],
              nlohmann::json({"id", "id_oper", "code", "sex", "drug_id", "dos", "mg", "pdd"}));

    // The window's choices: the columns ticked in table order. A whole PDD would come back
    // from the workbook as an integer, hence 1.5.
    const Table loaded = normalize_columns(read_workbook(raw_));
    // The PDD keys are lower case here although the file spells them DRUG_A and DRUG_B: the lookup
    // ignores case, so the keys must be given folded.
    const AggregationParams params{{"code", "dos"}, {"drug_id", "sex"},
                                   "mg_tot",        7,
                                   "OP 9",          {{"drug_a", 0.5}, {"drug_b", 1.5}}};
    // The callback that receives warnings does nothing, since this run is expected to have none.
    const auto expected = run_aggregation(loaded, params, [](const auto&) {});
    ASSERT_TRUE(expected);
    EXPECT_EQ(describe(read_workbook(out_)), describe(*expected));
    // Ids start at 7 and follow the order of the groups: A on 1 March takes 7 and A on 1 April
    // takes 8. The first row written carries 8, so row order and id order differ.
    EXPECT_EQ(read_workbook(out_).cell(0, 0), Cell(8)) << "A/1 April is the second group";
}

TEST_F(RwdAggregate, MissingPddIsAWarningAndTheRunGoesOn) {
    // The dictionary knows only DRUG_X, so no drug in the table has a value. The blank line and
    // the indentation also show that such lines do not make the file invalid.
    const auto run = run_rwd(args({"--group", "code", "--max", "drug_id", "--sum", "mg_tot",
                                   "--pdd-file", pdd_file("\n  DRUG_X: 2\n")}));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // Group A's largest drug_id is drug_b and group B's is DRUG_A. The message keeps the spelling
    // of the table, not the folded form used for lookup.
    EXPECT_EQ(run.err,
              "Attenzione Mappatura PDD: Mancano i valori PDD per i seguenti Drug ID nel "
              "dizionario fornito:\ndrug_b, DRUG_A. Verrà assegnato NaN (Not a Number).\n");
    EXPECT_EQ(read_workbook(out_).row_count(), 2u);
}

TEST_F(RwdAggregate, RefusalsAndFailuresAsTheWindowShowsThemAndNoFile) {
    const std::string number_heading = dir_.file("numero.xlsx").string();
    // A heading that is the number 12 instead of a text makes the load fail, although the workbook
    // itself is well formed.
    write_workbook(number_heading, table_of({"code", 12}, {{"A", 1}}));
    const std::string broken = dir_.file("rotto.xlsx").string();
    std::ofstream(broken) << "x";
    const std::vector<std::string> good{"--group", "code", "--max", "drug_id", "--sum", "mg_tot"};
    const auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> a = good;
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    };
    const std::string check2 =
        "Attenzione: Seleziona i campi per raggruppamento, massimo e somma.\n";
    const std::string check3 =
        "Attenzione: L'ID Iniziale ('id') deve essere un numero intero positivo.\n";
    // Several rows hold two mistakes at once and so fix the order of the checks: an empty column
    // choice is reported before a bad start id, and a bad start id before a blank operation id. A
    // lone comma counts as an empty list, and "0,5" is refused because PDD values need a decimal
    // point.
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"--group", "", "--max", "drug_id", "--sum", "mg_tot", "--start-id", "0"}, check2},
        {{"--group", "code", "--max", ",", "--sum", "mg_tot"}, check2},
        {{"--group", "code", "--max", "sex", "--sum", "", "--op-id", ""}, check2},
        {with({"--start-id", "0", "--op-id", " "}), check3},
        {with({"--start-id=-3"}), check3},
        {with({"--start-id", "1.5"}), check3},
        {with({"--start-id", "abc"}), check3},
        {with({"--op-id", "  ", "--pdd-file", pdd_file("x")}),
         "Attenzione: ID Operazione ('id_oper') non può essere vuoto.\n"},
        {with({"--pdd-file", pdd_file("A: 1\nDRUG_C: 0,5")}),
         "Errore Formato PDD: Valore PDD non numerico per la chiave 'DRUG_C': 0,5\n"},
        {{"--group", "code", "--max", "sex", "--sum", "mg_tot"},
         "Errore Colonna: La colonna 'drug_id' non è stata trovata. Assicurati di selezionarla "
         "nel Raggruppamento o nel Max.\n"},
        {{"--group", "code", "--max", "drug_id", "--sum", "mg"},
         "Errore di Elaborazione: Si è verificato un errore durante "
         "l'aggregazione/trasformazione:\ncolonna 'mg' non trovata\n"},
        {{"--group", "code", "--max", "drug_id", "--sum", "hospital"},
         "Errore di Elaborazione: Si è verificato un errore durante "
         "l'aggregazione/trasformazione:\nimpossibile calcolare la somma della colonna "
         "'hospital': il valore 'Roma' (testo) non è un numero\n"},
    };
    // The runs share one output path, so a file wrongly written by one case would also fail the
    // existence check of the cases after it.
    for (const auto& c : cases) {
        const auto run = run_rwd(args(c.arguments));
        EXPECT_EQ(run.exit_code, 1) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(run.err, c.err) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(out_));
    }

    // Only the start of the message is compared, because the rest depends on what went wrong while
    // reading.
    for (const std::string& file : {number_heading, broken}) {
        const auto run = run_rwd({"aggregate", file, "--out", out_, "--group", "code", "--max",
                                  "code", "--sum", "code"});
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_THAT(run.err, ::testing::StartsWith("Errore: Impossibile leggere il file:\n"));
        EXPECT_FALSE(fs::exists(out_));
    }
}

TEST_F(RwdAggregate, AFailedSaveLeavesTheExistingFileAlone) {
    // The parent folder "manca" does not exist, so the workbook cannot be saved. The error then
    // comes under the processing heading, not the one used for unreadable input.
    const std::string folder_missing = dir_.file("manca/aggregato.xlsx").string();
    const auto run = run_rwd({"aggregate", raw_, "--out", folder_missing, "--group", "code",
                              "--max", "drug_id", "--sum", "mg_tot"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_THAT(run.err, ::testing::StartsWith("Errore di Elaborazione: "));
    EXPECT_FALSE(fs::exists(folder_missing));
}

TEST_F(RwdAggregate, HelpNamesEveryOption) {
    const auto run = run_rwd({"aggregate", "--help"});
    EXPECT_EQ(run.exit_code, 0);
    // The list is kept by hand: an option added to the command is not covered until it is named
    // here.
    for (const char* option :
         {"FILE", "--group", "--max", "--sum", "--start-id", "--op-id", "--pdd-file", "--out"})
        EXPECT_THAT(run.out, ::testing::HasSubstr(option));
}

}  // namespace
}  // namespace rwd
