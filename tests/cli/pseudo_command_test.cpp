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

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::run_rwd;
using test::TempDir;
using Rows = std::vector<std::vector<std::string>>;

Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

class RwdPseudo : public ::testing::Test {
  protected:
    void SetUp() override {
        raw_ = dir_.file("pazienti.xlsx").string();
        out_ = dir_.file("pseudo.xlsx").string();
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
    const auto run = run_rwd({"pseudo", raw_, "--start=-1", "--out", out_});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto summary = nlohmann::json::parse(run.out);
    EXPECT_EQ(summary["file"], out_);
    EXPECT_EQ(summary["rows"], 5);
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
    EXPECT_EQ(describe(test::read_sheet(out_, 2)), (Rows{{"code_originale", "code_trasformato"},
                                                         {"t:A", "t:X-1Y"},
                                                         {"i:7", "t:X0Y"},
                                                         {"t:7", "t:X1Y"}}));
}

TEST_F(RwdPseudo, FailsAsTheWindowWouldAndWritesNothing) {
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
        EXPECT_FALSE(fs::exists(out_));
    }

    const auto unreadable = run_rwd({"pseudo", dir_.file("assente.xlsx").string(), "--out", out_});
    EXPECT_EQ(unreadable.exit_code, 1);
    EXPECT_THAT(unreadable.err, ::testing::StartsWith("Errore: Impossibile leggere il file.\n"));
    EXPECT_FALSE(fs::exists(out_));

    const auto unwritable =
        run_rwd({"pseudo", raw_, "--out", dir_.file("manca/pseudo.xlsx").string()});
    EXPECT_EQ(unwritable.exit_code, 1);
    EXPECT_THAT(unwritable.err, ::testing::StartsWith("Errore Salvataggio: "));
}

}  // namespace
}  // namespace rwd
