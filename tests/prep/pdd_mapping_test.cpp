#include "prep/pdd_mapping.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rwd {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

TEST(ParsePddMapping, OneKeyPerLineUnderItsNormalisedText) {
    const struct {
        const char* line;
        const char* key;
        double value;
    } cases[] = {
        {"DRUG_A: 0.5", "drug_a", 0.5},
        {"Drug A : 1", "drug_a", 1.0},
        {"A  B: 2", "a__b", 2.0},
        {"-X-: 3", "x", 3.0},
        {"77: 0.25", "77", 0.25},
        {"77.0: 0.25", "77_0", 0.25},
        {"  Città: -1.5e2  ", "città", -150.0},
        {"x: .5", "x", 0.5},
    };
    for (const auto& c : cases)
        EXPECT_THAT(_parse_pdd_mapping(c.line), ElementsAre(Pair(c.key, c.value))) << c.line;
}

TEST(ParsePddMapping, TheFirstBadLineFailsWithItsMessage) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"DRUG_C: 0,5", "Valore PDD non numerico per la chiave 'DRUG_C': 0,5"},
        {"DRUG_D 0.5", "Formato non valido (manca ':'): DRUG_D 0.5"},
        {"DRUG_E: 1:2", "Valore PDD non numerico per la chiave 'DRUG_E': 1:2"},
        {"Drug F :   ", "Valore PDD non numerico per la chiave 'Drug F': "},
        {"A: 1\n  B 2  \nC: x", "Formato non valido (manca ':'): B 2"},
        {"A: nan", "Valore PDD non numerico per la chiave 'A': nan"},
        {"A: inf", "Valore PDD non numerico per la chiave 'A': inf"},
        {"A: 1e999", "Valore PDD non numerico per la chiave 'A': 1e999"},
        {"A: 1_000", "Valore PDD non numerico per la chiave 'A': 1_000"},
    };
    for (const auto& c : cases) {
        try {
            _parse_pdd_mapping(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const PddFormatError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(ParsePddMapping, BlankLinesSkippedAndTheLaterKeyWins) {
    EXPECT_THAT(_parse_pdd_mapping("DRUG_A: 0.5\nDRUG_B: 1.0"),
                ElementsAre(Pair("drug_a", 0.5), Pair("drug_b", 1.0)));
    EXPECT_THAT(_parse_pdd_mapping("DRUG_A: 1\n\n  \r\ndrug-a: 2\r\n"),
                ElementsAre(Pair("drug_a", 2.0)));
    EXPECT_TRUE(_parse_pdd_mapping("").empty());
    EXPECT_TRUE(_parse_pdd_mapping("\n \n").empty());
}

}  // namespace
}  // namespace rwd
