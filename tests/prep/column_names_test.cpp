#include "prep/column_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/data/error.h"
#include "table_literal.h"

namespace rwd {
namespace {

using ::testing::HasSubstr;

TEST(NormalizeColumnName, LowerCasedWordsJoinedByOneUnderscore) {
    const struct {
        const char* heading;
        const char* name;
    } cases[] = {
        {"Data Nascita", "data_nascita"},
        {"Drug-ID", "drug_id"},
        {"MG (tot.)", "mg_tot"},
        {"_Code_", "code"},
        {"  Sex  ", "sex"},
        {"Città", "città"},
        {"CITTÀ", "città"},
        {"???", ""},
        {"Area m²", "area_m²"},
        {"Dose ½", "dose_½"},
        {"Cafe\u0301", "cafe"},    // a separate combining accent is no word character
        {"Ca\u0301 Ro", "ca_ro"},  // ... and joins the blank into one "_"
        {"ΟΔΟΣ", "οδος"},          // the final sigma as Unicode lower-cases it
        {"a__b  c", "a_b_c"},
        {"Δόση/ημέρα", "δόση_ημέρα"},
        {"用量 (mg)", "用量_mg"},
        {"tab\there", "tab_here"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalize_column_name(c.heading), c.name) << c.heading;
}

TEST(NormalizeColumns, RenamesInPlaceAndKeepsTheCells) {
    const Table t = normalize_columns(table_of({"Drug-ID", " Code ", Cell()}, {{"A", "x", 1}}));
    EXPECT_EQ(describe(t), (std::vector<std::vector<std::string>>{{"drug_id", "code", "unnamed_2"},
                                                                  {"t:A", "t:x", "i:1"}}));
}

TEST(NormalizeColumns, RefusesHeadingsThatAreNotTextsOrThatMeetAfterNormalising) {
    const struct {
        Table table;
        const char* says;
    } cases[] = {
        {table_of({"code", 12}, {}), "colonna 2 non è un testo: 12"},
        {table_of({"dos", Cell(*DateTime::from_parts(2024, 1, 5))}, {}), "non è un testo"},
        {table_of({"Drug ID", "drug-id"}, {}),
         "'Drug ID' e 'drug-id' diventano entrambe 'drug_id'"},
        {table_of({"???", "!!"}, {}), "diventano entrambe ''"},
    };
    for (const auto& c : cases) {
        try {
            normalize_columns(c.table);
            ADD_FAILURE() << "no error for " << c.says;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says));
        }
    }
}

TEST(FindNormalizedColumn, ExactNameFirstThenTheFirstContainingIt) {
    const Table t = table_of({"zipcode", "mg_del", "dose", "code", "MG"}, {});
    EXPECT_EQ(find_normalized_column(t, "code"), 3u);
    EXPECT_EQ(find_normalized_column(t, "mg"), 1u) << "the first containing it, not the later MG";
    EXPECT_EQ(find_normalized_column(t, "dos"), 2u);
    EXPECT_EQ(find_normalized_column(t, "sex"), std::nullopt);
    EXPECT_EQ(find_normalized_column(table_of({"Drug_ID_X"}, {}), "drug_id"), 0u);
}

}  // namespace
}  // namespace rwd
