#include "prep/keyed_pseudonymisation.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "common/data/error.h"
#include "prep/key_file.h"
#include "table_literal.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Rows = std::vector<std::vector<std::string>>;

PseudonymKey counting_key(unsigned char first = 0) {
    std::array<unsigned char, kKeyBytes> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(first + i);
    return PseudonymKey(bytes);
}

Table codes_of(const std::vector<Cell>& codes) {
    std::vector<std::vector<Cell>> rows;
    for (const Cell& code : codes)
        rows.push_back({code, Cell(static_cast<int>(rows.size()))});
    return table_of({"code", "n"}, rows);
}

Cell date(int year, int month, int day) {
    return Cell(*DateTime::from_parts(year, month, day));
}

TEST(KeyedPseudonyms, MatchTheReferenceTableForTheCountingKey) {
    const PseudonymKey key = counting_key();
    EXPECT_EQ(key_fingerprint(key), "630dcd29");
    Table table = codes_of({"A", "pztaaa80a01h501x ", 7, 7.0, " 7 ", "007", 7.5, date(2022, 3, 1),
                            "2022-03-01", Cell()});
    const KeyedPseudonyms result = pseudonymise_keyed(table, key);
    EXPECT_THAT(
        describe(table.column("code")),
        ElementsAre("t:P54B883732A23288FD06D", "t:P711C8280C54543CE20B1", "t:PA341A055534286F77074",
                    "t:PA341A055534286F77074", "t:PA341A055534286F77074", "t:PBE09CA04E66AA13DCFEC",
                    "t:PEBA249C28CFA028DB3A9", "t:PEFAD9E2804E956B51B52", "t:PEFAD9E2804E956B51B52",
                    "-"));
    // One row per pseudonym, with the first original cell and its kind.
    EXPECT_EQ(describe(result.dictionary),
              (Rows{{"code_originale", "code_trasformato"},
                    {"t:A", "t:P54B883732A23288FD06D"},
                    {"t:pztaaa80a01h501x ", "t:P711C8280C54543CE20B1"},
                    {"i:7", "t:PA341A055534286F77074"},
                    {"t:007", "t:PBE09CA04E66AA13DCFEC"},
                    {"r:7.5", "t:PEBA249C28CFA028DB3A9"},
                    {"d:2022-03-01 00:00:00", "t:PEFAD9E2804E956B51B52"}}));
    EXPECT_EQ(describe(result.key_info), (Rows{{"voce", "valore"},
                                               {"t:schema", "t:HMAC-SHA-256 rwd-pseudo-v1"},
                                               {"t:impronta_chiave", "t:630dcd29"}}));
    EXPECT_THAT(describe(table.column("n")),
                ElementsAre("i:0", "i:1", "i:2", "i:3", "i:4", "i:5", "i:6", "i:7", "i:8", "i:9"));
}

TEST(KeyedPseudonyms, BlankTextsBecomeMissingAndAPseudonymIsItsOwnForm) {
    const PseudonymKey key = counting_key();
    Table table = codes_of({" ", "", "A", Cell::boolean(true), 1});
    const KeyedPseudonyms first = pseudonymise_keyed(table, key);
    const std::vector<std::string> once = describe(table.column("code"));
    EXPECT_THAT(once, ElementsAre("-", "-", "t:P54B883732A23288FD06D", ::testing::_, ::testing::_));
    EXPECT_NE(once[3], once[4]) << "TRUE and 1 are two forms";
    EXPECT_EQ(first.dictionary.row_count(), 3u);

    // Keying the pseudonyms again gives the same result for the same input.
    Table twice = table;
    pseudonymise_keyed(twice, key);
    Table direct = codes_of({"P54B883732A23288FD06D"});
    pseudonymise_keyed(direct, key);
    EXPECT_EQ(twice.column("code").text(2), direct.column("code").text(0));
}

TEST(KeyedPseudonyms, AreTheSameAcrossRunsAndFilesAndDifferUnderAnotherKey) {
    Table first = codes_of({"B", "A", "C"});
    Table again = codes_of({"B", "A", "C"});
    Table other_file = codes_of({"c ", 5, "a"});
    Table other_key = codes_of({"B", "A", "C"});
    const KeyedPseudonyms r1 = pseudonymise_keyed(first, counting_key());
    const KeyedPseudonyms r2 = pseudonymise_keyed(again, counting_key());
    pseudonymise_keyed(other_file, counting_key());
    const KeyedPseudonyms r3 = pseudonymise_keyed(other_key, counting_key(1));
    EXPECT_EQ(describe(first), describe(again));
    EXPECT_EQ(describe(r1.dictionary), describe(r2.dictionary));
    EXPECT_EQ(describe(r1.key_info), describe(r2.key_info));
    // The two files link on A and C.
    EXPECT_EQ(other_file.column("code").text(0), first.column("code").text(2));
    EXPECT_EQ(other_file.column("code").text(2), first.column("code").text(1));
    for (std::size_t r = 0; r < 3; ++r)
        EXPECT_NE(other_key.column("code").text(r), first.column("code").text(r));
    EXPECT_NE(describe(r3.key_info), describe(r1.key_info));
}

TEST(KeyedPseudonyms, EveryCodeColumnIsReplacedThroughOneDictionary) {
    Table table = table_of({"code", "x", "code"}, {{"A", 1, "b"}, {"a", 2, "B"}});
    const KeyedPseudonyms result = pseudonymise_keyed(table, counting_key());
    EXPECT_EQ(table.cell(0, 0), table.cell(1, 0));
    EXPECT_EQ(table.cell(0, 2), table.cell(1, 2));
    EXPECT_EQ(table.cell(0, 0), Cell("P54B883732A23288FD06D"));
    EXPECT_EQ(describe(result.dictionary.column(0)), (std::vector<std::string>{"t:A", "t:b"}));
}

TEST(KeyedPseudonyms, ACollisionNamesBothFormsAndLeavesTheTableAlone) {
    // Sixteen one-digit pseudonyms cannot hold seventeen codes.
    std::vector<Cell> codes;
    for (int i = 0; i < 17; ++i)
        codes.push_back(fmt::format("C{}", i));
    Table table = codes_of(codes);
    const Rows before = describe(table);
    try {
        pseudonymise_keyed(table, counting_key(), 1);
        FAIL() << "no collision reported";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(),
                    ::testing::MatchesRegex("Collisione di pseudonimi: C[0-9]+ e C[0-9]+\\."));
    }
    EXPECT_EQ(describe(table), before);

    // Equal forms are no collision, however many cells share them.
    Table same = codes_of({"a", "A", " a", 3, 3.0, "3"});
    const KeyedPseudonyms result = pseudonymise_keyed(same, counting_key(), 1);
    EXPECT_EQ(result.dictionary.row_count(), 2u);
    EXPECT_EQ(same.column("code").text(0).size(), 2u);
}

class KeyedWorkbook : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("rwd_keyed_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(KeyedWorkbook, IsNeverWrittenOntoTheKeyFileUnderAnyName) {
    Table table = codes_of({"A"});
    const KeyedPseudonyms result = pseudonymise_keyed(table, counting_key());
    const std::string key = path("k.key");
    create_key_file(key);
    std::ifstream in(key);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::create_symlink(key, path("link.xlsx"));
    fs::create_hard_link(key, path("hard.xlsx"));
    for (const std::string& name :
         {key, path("link.xlsx"), path("hard.xlsx"), (dir_ / "." / "k.key").string()}) {
        try {
            write_keyed_pseudonymised(name, table, result.key_info, &result.dictionary, key);
            ADD_FAILURE() << "written onto the key through " << name;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Il file scelto è il file chiave.");
        }
    }
    std::ifstream after(key);
    EXPECT_EQ(
        std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()),
        text);
}

}  // namespace
}  // namespace rwd
