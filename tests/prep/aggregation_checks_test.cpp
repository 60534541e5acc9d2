/*
 * Checks how the raw choices of a run are either refused with one message or turned into
 * aggregation parameters. A helper builds valid choices, the tests spoil or change single fields,
 * and another helper flattens the answer to text, so that severity, title and wording are compared
 * at once.
 */
#include "prep/aggregation_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rwd {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The fields go by position: table loaded, group columns, max columns, sum column, start id,
// operation id, PDD lines.
RunChoices ready() {
    return {true, {"code"}, {"ddn"}, "mg", "1", "OP_001", "DRUG_A: 0.5\nDRUG_B: 1.0"};
}

// The refusal's "title: text", or "ok".
std::string outcome(const RunChoices& choices) {
    // The check returns either a refusal or the parameters; get_if gives null for the latter,
    // which becomes "ok".
    const auto checked = check_run_choices(choices);
    if (const auto* refusal = std::get_if<Refusal>(&checked))
        return (refusal->is_error ? "error " : "warning ") + refusal->title + ": " + refusal->text;
    return "ok";
}

TEST(RunChecks, TheFirstFailingCheckInOrderIsTheOneShown) {
    const std::string no_table = "warning Attenzione: Devi prima caricare un file Excel.";
    const std::string no_choice =
        "warning Attenzione: Seleziona i campi per raggruppamento, massimo e somma.";
    const std::string bad_id =
        "warning Attenzione: L'ID Iniziale ('id') deve essere un numero intero positivo.";
    const std::string no_oper =
        "warning Attenzione: ID Operazione ('id_oper') non può essere vuoto.";

    // Every field starts out wrong and is then repaired in the order of the checks, so each
    // message proves that its check runs before those still failing.
    RunChoices all_bad{false, {}, {}, "", "0", " ", "x"};
    EXPECT_EQ(outcome(all_bad), no_table);
    all_bad.table_loaded = true;
    EXPECT_EQ(outcome(all_bad), no_choice);
    all_bad.group_cols = {"code"};
    all_bad.max_cols = {"ddn"};
    EXPECT_EQ(outcome(all_bad), no_choice) << "the sum is still missing";
    all_bad.sum_col = "mg";
    EXPECT_EQ(outcome(all_bad), bad_id);
    all_bad.start_id_text = "2";
    EXPECT_EQ(outcome(all_bad), no_oper);
    all_bad.id_oper_text = "OP";
    EXPECT_EQ(outcome(all_bad), "error Errore Formato PDD: Formato non valido (manca ':'): x");

    // These are malformed or not positive. A negative number too long for 64 bits, or an oversized
    // one followed by a letter, belongs here and not with the ids that are too large.
    for (const char* id :
         {"0", "-3", "1.5", "abc", "", "1_000", "-99999999999999999999", "99999999999999999999x"}) {
        RunChoices c = ready();
        c.start_id_text = id;
        EXPECT_EQ(outcome(c), bad_id) << id;
    }
    // The second text is one past the 64-bit maximum; its blanks and plus sign do not make it
    // malformed.
    for (const char* id : {"99999999999999999999", " +9223372036854775808 "}) {
        RunChoices c = ready();
        c.start_id_text = id;
        EXPECT_EQ(outcome(c),
                  "warning Attenzione: L'ID Iniziale ('id') è troppo grande: il massimo è "
                  "9223372036854775807.")
            << id;
    }
    // The maximum itself passes, so the limit is inclusive.
    RunChoices largest = ready();
    largest.start_id_text = "9223372036854775807";
    EXPECT_EQ(outcome(largest), "ok");
    RunChoices no_group = ready();
    no_group.group_cols.clear();
    EXPECT_EQ(outcome(no_group), no_choice);
    RunChoices blanks = ready();
    blanks.id_oper_text = " \t ";
    EXPECT_EQ(outcome(blanks), no_oper);
}

TEST(RunChecks, AcceptedChoicesBecomeTheRunsParameters) {
    RunChoices c = ready();
    c.start_id_text = "  7 ";
    c.id_oper_text = "  OP 9 ";
    // std::get throws if the choices were refused, which fails the test. Outer blanks are trimmed
    // from both texts, the blank inside "OP 9" stays, and the PDD keys come out in lower case.
    const auto params = std::get<AggregationParams>(check_run_choices(c));
    EXPECT_EQ(params.start_id, 7);
    EXPECT_EQ(params.id_oper_value, "OP 9");
    EXPECT_THAT(params.group_cols, ElementsAre("code"));
    EXPECT_THAT(params.max_cols, ElementsAre("ddn"));
    EXPECT_EQ(params.sum_col, "mg");
    EXPECT_THAT(params.pdd_mapping, ElementsAre(Pair("drug_a", 0.5), Pair("drug_b", 1.0)));

    // Lines of blanks give an empty mapping, not the format error that a line without a colon
    // gets.
    c.pdd_text = "  \n \n ";
    EXPECT_TRUE(std::get<AggregationParams>(check_run_choices(c)).pdd_mapping.empty());
}

}  // namespace
}  // namespace rwd
