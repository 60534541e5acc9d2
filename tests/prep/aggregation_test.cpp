/*
 * Exercises the aggregation of a loaded table: grouping, maximum and sum, numbering of the groups,
 * final sort, and the lookup of a PDD for each drug id. Small literal tables go in with a set of
 * parameters, and the outcome is compared as described text together with the ids passed to the
 * warning callback. Three endings are told apart: a table, an empty result when there is no
 * drug_id column, and an Error for data or columns that cannot be used. Other tests cover the two
 * helpers that recognise date columns and normalise drug ids.
 */
#include "prep/aggregation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/data/error.h"
#include "prep/date_like_columns.h"
#include "table_literal.h"

namespace rwd {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Rows = std::vector<std::vector<std::string>>;

Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

AggregationParams params(std::vector<std::string> group, std::vector<std::string> max,
                         std::string sum, PddMapping mapping = {{"drug_a", 0.5}}) {
    // Start id 1 and operation OP_001 are fixed here; a test needing another start changes the
    // field afterwards. The default mapping knows drug_a alone, so other drugs get an empty pdd.
    return {std::move(group), std::move(max), std::move(sum), 1, "OP_001", std::move(mapping)};
}

// A run, the warning's list kept.
struct RunOutcome {
    // Empty when the table has no drug_id column, which differs from a table without rows.
    std::optional<Table> result;
    std::vector<std::vector<std::string>> warnings;
};

RunOutcome run_on(const Table& loaded, const AggregationParams& p) {
    RunOutcome r;
    // Each call of the callback appends one list, so the size of warnings also tells how many
    // times it was called.
    r.result = run_aggregation(loaded, p, [&r](const auto& ids) { r.warnings.push_back(ids); });
    return r;
}

Rows described(const RunOutcome& r) {
    // A missing result is reported as a failure and replaced by an empty list, so the optional is
    // not dereferenced while empty. In the described rows, i, t, d and r mark integer, text, date
    // and real cells, and "-" a missing one.
    EXPECT_TRUE(r.result.has_value());
    return r.result ? describe(*r.result) : Rows{};
}

TEST(Aggregation, IdentifiersFollowGroupOrderAndRowsTheSort) {
    const Table t =
        table_of({"code", "dos", "drug_id", "mg"}, {{"B", day(2024, 1, 5), "DRUG_A", 10},
                                                    {"A", day(2024, 4, 1), "DRUG_A", 20},
                                                    {"A", day(2024, 3, 1), "DRUG_A", 30},
                                                    {"A", day(2024, 3, 1), "DRUG_A", 5}});
    // Ids follow the ascending group keys: A in March is 1, A in April 2, B is 3. The rows are
    // then sorted by code ascending and date descending, so id 2 comes first. The two March rows
    // add up to 30 + 5 = 35.
    const RunOutcome r = run_on(t, params({"code", "dos"}, {"drug_id"}, "mg"));
    EXPECT_EQ(
        described(r),
        (Rows{{"id", "id_oper", "code", "drug_id", "dos", "mg", "pdd"},
              {"i:2", "t:OP_001", "t:A", "t:DRUG_A", "d:2024-04-01 00:00:00", "i:20", "r:0.5"},
              {"i:1", "t:OP_001", "t:A", "t:DRUG_A", "d:2024-03-01 00:00:00", "i:35", "r:0.5"},
              {"i:3", "t:OP_001", "t:B", "t:DRUG_A", "d:2024-01-05 00:00:00", "i:10", "r:0.5"}}));
    EXPECT_THAT(r.warnings, IsEmpty());

    AggregationParams from_ten = params({"code", "dos"}, {"drug_id"}, "mg");
    // With a start of 10 the first row shown, the second group, gets 10 + 1 = 11.
    from_ten.start_id = 10;
    EXPECT_EQ(run_on(t, from_ten).result->cell(0, 0), Cell(11));
}

TEST(Aggregation, AMaxColumnChosenAsTheSumIsSummedInItsPlace) {
    const Table t = table_of({"code", "drug_id", "mg", "sex"},
                             {{"A", "x", 2, "F"}, {"A", "x", 3, "M"}, {"B", "x", Cell(), "F"}});
    // The sum wins over the maximum for mg: A gets 2 + 3 = 5, not 3. B has a missing amount alone
    // and gets 0 rather than a missing cell. The output has its own column order, whatever the
    // order of the choices.
    EXPECT_EQ(described(run_on(t, params({"code"}, {"mg", "drug_id", "sex"}, "mg"))),
              (Rows{{"id", "id_oper", "code", "sex", "drug_id", "mg", "pdd"},
                    {"i:1", "t:OP_001", "t:A", "t:M", "t:x", "i:5", "-"},
                    {"i:2", "t:OP_001", "t:B", "t:F", "t:x", "i:0", "-"}}));
}

TEST(Aggregation, AGroupColumnAlsoAggregatedHoldsTheAggregate) {
    // The groups are formed on the original values, (x, 2) and (y, 3). The sum then takes the
    // place of the key, so x shows 2 + 2 = 4, and no column appears twice.
    const Table t = table_of({"drug_id", "mg"}, {{"x", 2}, {"x", 2}, {"y", 3}});
    EXPECT_EQ(described(run_on(t, params({"drug_id", "mg"}, {"drug_id"}, "mg"))),
              (Rows{{"id", "id_oper", "drug_id", "mg", "pdd"},
                    {"i:1", "t:OP_001", "t:x", "i:4", "-"},
                    {"i:2", "t:OP_001", "t:y", "i:3", "-"}}));
}

TEST(Aggregation, RowsWithAMissingKeyAreLeftOut) {
    const Table t = table_of({"code", "drug_id", "mg"},
                             {{"A", "DRUG_A", 1}, {Cell(), "DRUG_A", 2}, {"A", Cell(), 4}});
    // A missing value in either key drops the whole row, so the amounts 2 and 4 do not reach any
    // sum.
    EXPECT_EQ(described(run_on(t, params({"code", "drug_id"}, {"mg"}, "mg"))),
              (Rows{{"id", "id_oper", "code", "drug_id", "mg", "pdd"},
                    {"i:1", "t:OP_001", "t:A", "t:DRUG_A", "i:1", "r:0.5"}}));

    // When no row has a complete key, the result is a table of headers without rows, not a missing
    // result, and the callback stays silent.
    const Table none = table_of({"code", "drug_id", "mg"}, {{Cell(), "x", 1}, {Cell(), "y", 2}});
    const RunOutcome empty = run_on(none, params({"code", "drug_id"}, {"mg"}, "mg"));
    EXPECT_EQ(described(empty), (Rows{{"id", "id_oper", "code", "drug_id", "mg", "pdd"}}));
    EXPECT_THAT(empty.warnings, IsEmpty());
}

TEST(Aggregation, MissingPddListsFiveDistinctIdsInGroupOrderCaseKept) {
    const Table t = table_of({"code", "drug_id", "mg"}, {{"A", " drugx ", 1},
                                                         {"B", "DrugX", 1},
                                                         {"C", "drugx", 1},
                                                         {"D", "Drug A", 1},
                                                         {"E", "ATC-01", 1},
                                                         {"F", "A.1", 1},
                                                         {"G", "z", 1},
                                                         {"A", "DRUG_A", 1}});
    // With an empty mapping no id is found. Ids are trimmed before they are compared: C's "drugx"
    // repeats A's and is skipped, while "DrugX" counts as another because case is kept. The fifth
    // id is reached at E, so F and G are left out.
    const RunOutcome r = run_on(t, params({"code", "drug_id"}, {"mg"}, "mg", {}));
    // Group order is code, then drug id: A/" drugx " before A/DRUG_A (blank sorts first).
    EXPECT_THAT(r.warnings,
                ElementsAre(ElementsAre("drugx", "DRUG_A", "DrugX", "Drug A", "ATC-01")));

    // Three spellings of drugx share one key, as do "DRUG_A" and "Drug A", so z alone is left to
    // report.
    const RunOutcome mapped =
        run_on(t, params({"code", "drug_id"}, {"mg"}, "mg",
                         {{"drugx", 1.0}, {"drug_a", 2.0}, {"atc_01", 3.0}, {"a_1", 4.0}}));
    // Each id is listed under its own text only when no key normalises like it.
    EXPECT_THAT(mapped.warnings, ElementsAre(ElementsAre("z")));
}

TEST(Aggregation, PddLookedUpUnderTheNormalisationOfTheKeys) {
    // Keys as the user typed them: the mapping holds them normalised.
    const PddMapping mapping = _parse_pdd_mapping(
        "DRUG_A: 1\n77: 2\n77.0: 3\nnan: 4\nL01-XC: 5\ndrug.b: 6\nA  B: 7\nCittà: 8\nTrue: 9");
    const struct {
        Cell drug;
        std::optional<double> pdd;
    } cases[] = {
        // Matched before, still matched.
        {"DRUG_A", 1.0},
        {" Drug_A ", 1.0},
        {77, 2.0},
        {"77", 2.0},
        {Cell(), 4.0},
        // Blanks, hyphens, points, slashes and outer underscores, as in the keys.
        {"Drug A", 1.0},
        {"drug-a", 1.0},
        {"_DRUG_A_", 1.0},
        {77.0, 3.0},
        {"77.0", 3.0},
        {"L01-XC", 5.0},
        {"l01 xc", 5.0},
        {"DRUG.B", 6.0},
        {"drug/b", 6.0},
        {"a  b", 7.0},
        {"CITTÀ", 8.0},
        {Cell::boolean(true), 9.0},
        // Inner runs are not collapsed, in keys as in ids; other texts stay apart.
        {"a b", std::nullopt},
        {"drug__a", std::nullopt},
        {"drug a1", std::nullopt},
        {77.5, std::nullopt},
    };
    // An empty optional means that no key matched, which is not the same as a PDD of zero.
    for (const auto& c : cases)
        EXPECT_EQ(lookup_pdd(mapping, c.drug), c.pdd) << describe(c.drug);
}

TEST(Aggregation, AnInputPddColumnIsOverwrittenInItsPlace) {
    const Table t = table_of({"code", "pdd", "drug_id", "mg"}, {{"A", 9.0, "DRUG_A", 1}});
    // The 9.0 goes through the aggregation as a chosen column, and is then replaced by the 0.5
    // looked up for DRUG_A.
    EXPECT_EQ(described(run_on(t, params({"code"}, {"pdd", "drug_id"}, "mg"))),
              (Rows{{"id", "id_oper", "code", "drug_id", "mg", "pdd"},
                    {"i:1", "t:OP_001", "t:A", "t:DRUG_A", "i:1", "r:0.5"}}));
}

TEST(Aggregation, ColumnsThatOnlyContainACanonicalNameStandForIt) {
    // dose contains dos and mg_del contains mg, so they come out under the short names and sort as
    // those do. The two February rows give 3 + 4 = 7. The hospital column is chosen too but has no
    // place in the output.
    const Table t = table_of({"code", "dose", "drug_id", "mg_del", "hospital"},
                             {{"A", day(2024, 1, 1), "DRUG_A", 2, "Roma"},
                              {"A", day(2024, 2, 1), "DRUG_A", 3, "Roma"},
                              {"A", day(2024, 2, 1), "DRUG_A", 4, "Roma"}});
    EXPECT_EQ(
        described(run_on(t, params({"code", "dose"}, {"drug_id", "hospital"}, "mg_del"))),
        (Rows{{"id", "id_oper", "code", "drug_id", "dos", "mg", "pdd"},
              {"i:2", "t:OP_001", "t:A", "t:DRUG_A", "d:2024-02-01 00:00:00", "i:7", "r:0.5"},
              {"i:1", "t:OP_001", "t:A", "t:DRUG_A", "d:2024-01-01 00:00:00", "i:2", "r:0.5"}}));

    // One dos_mg column with neither dos nor mg: chosen at dos's place, named by mg.
    const Table one = table_of({"drug_id", "dos_mg"}, {{"DRUG_A", 1}, {"DRUG_A", 2}});
    EXPECT_EQ(described(run_on(one, params({"drug_id"}, {"drug_id"}, "dos_mg"))),
              (Rows{{"id", "id_oper", "drug_id", "mg", "pdd"},
                    {"i:1", "t:OP_001", "t:DRUG_A", "i:3", "r:0.5"}}));
}

TEST(Aggregation, WithoutCodeAndDosRowsStayInGroupOrder) {
    const Table t = table_of({"drug_id", "mg"}, {{"b", 1}, {"a", 2}, {"c", 3}});
    const RunOutcome r = run_on(t, params({"drug_id"}, {"mg"}, "mg"));
    // Column 2 is drug_id, after id and id_oper. The input order was b, a, c, so the ascending
    // order comes from the grouping.
    EXPECT_EQ(describe(r.result->column(2)), (std::vector<std::string>{"t:a", "t:b", "t:c"}));
}

TEST(Aggregation, MissingCodesAndDatesSortLast) {
    // Dates run newest first within a code, yet a missing date goes to the end of its code and a
    // missing code to the end of the table. Each drug is a group of its own, so the ids follow w,
    // x, y, z.
    const Table t = table_of({"code", "dos", "drug_id", "mg"}, {{Cell(), day(2024, 1, 1), "z", 1},
                                                                {"A", Cell(), "y", 1},
                                                                {"A", day(2024, 1, 1), "x", 1},
                                                                {"A", day(2024, 5, 1), "w", 1}});
    EXPECT_EQ(described(run_on(t, params({"drug_id"}, {"code", "dos"}, "mg"))),
              (Rows{{"id", "id_oper", "code", "drug_id", "dos", "mg", "pdd"},
                    {"i:1", "t:OP_001", "t:A", "t:w", "d:2024-05-01 00:00:00", "i:1", "-"},
                    {"i:2", "t:OP_001", "t:A", "t:x", "d:2024-01-01 00:00:00", "i:1", "-"},
                    {"i:3", "t:OP_001", "t:A", "t:y", "-", "i:1", "-"},
                    {"i:4", "t:OP_001", "-", "t:z", "d:2024-01-01 00:00:00", "i:1", "-"}}));
}

TEST(Aggregation, DateLikeColumnsLoseWhatIsNotADate) {
    const Table t = table_of({"code", "update_flag", "drug_id", "mg", "data_x"},
                             {{"A", "sì", "DRUG_A", 1, "01/02/2024"},
                              {"B", "2024-03-05", "DRUG_A", 1, "no"},
                              {"C", "flag", "DRUG_A", 1, "2024-01-01"}});
    // Grouping by a date-like column: rows whose cell is no date drop out.
    const RunOutcome r = run_on(t, params({"code", "update_flag", "drug_id"}, {"data_x"}, "mg"));
    EXPECT_EQ(describe(*r.result), (Rows{{"id", "id_oper", "code", "drug_id", "mg", "pdd"},
                                         {"i:1", "t:OP_001", "t:B", "t:DRUG_A", "i:1", "r:0.5"}}));
}

TEST(DateLikeColumns, EveryNameContainingDateDataOrDdnIsReadAsDates) {
    // "candidate" matches because it ends in "date", and DDN matches in capitals. The text
    // 05/01/2024 is read day first, and 45296 as a workbook's day number. The names dos and code
    // do not match, so their texts stay texts.
    const Table t = _convert_date_like_columns(
        table_of({"update_flag", "candidate", "metadata", "DDN", "dos", "code"},
                 {{"x", "2024-01-05", "05/01/2024", 45296, "2024-01-05", "2024-01-05"}}));
    EXPECT_EQ(describe(t)[1],
              (std::vector<std::string>{"-", "d:2024-01-05 00:00:00", "d:2024-01-05 00:00:00",
                                        "d:2024-01-05 00:00:00", "t:2024-01-05", "t:2024-01-05"}));
}

TEST(Aggregation, ASecondRunStartsFromTheTableAsLoaded) {
    const Table loaded = table_of({"code", "ddn", "drug_id", "mg"},
                                  {{"A", "1950-01-02", "DRUG_A", 1}, {"A", "bad", "DRUG_B", 2}});
    const Rows first = described(run_on(loaded, params({"code", "drug_id"}, {"ddn"}, "mg")));
    // The dates are converted on a copy: the loaded column still holds its texts, "bad" included.
    // Otherwise the runs that follow would start from altered data.
    EXPECT_EQ(describe(loaded.column(1)), (std::vector<std::string>{"t:1950-01-02", "t:bad"}));
    const RunOutcome second = run_on(loaded, params({"code"}, {"drug_id", "ddn"}, "mg"));
    // One group for A: the unreadable date is ignored by the maximum, DRUG_B is the larger text,
    // and 1 + 2 = 3. The pdd is empty because the mapping lacks drug_b.
    EXPECT_EQ(described(second),
              (Rows{{"id", "id_oper", "code", "ddn", "drug_id", "mg", "pdd"},
                    {"i:1", "t:OP_001", "t:A", "d:1950-01-02 00:00:00", "t:DRUG_B", "i:3", "-"}}));
    EXPECT_EQ(described(run_on(loaded, params({"code", "drug_id"}, {"ddn"}, "mg"))), first);
}

TEST(Aggregation, NoDrugIdColumnIsItsOwnOutcome) {
    const Table t = table_of({"code", "drug", "mg"}, {{"A", "x", 1}});
    // The column drug does not stand for drug_id. The call returns no table, throws nothing and
    // leaves the callback uncalled, so the caller can tell this case from the others.
    bool warned = false;
    EXPECT_FALSE(
        run_aggregation(t, params({"code"}, {"drug"}, "mg"), [&](const auto&) { warned = true; }));
    EXPECT_FALSE(warned);
}

TEST(Aggregation, FailuresNameTheirCause) {
    // The columns are built to clash: code mixes text with a number, note does the same, dos holds
    // dates, and id has the name of a column that the run adds itself.
    const Table t = table_of({"code", "id", "drug_id", "mg", "note", "dos"},
                             {{"A", 1, "x", 1, "a", day(2024, 1, 1)},
                              {"A", 2, "x", 2, 5, day(2024, 1, 2)},
                              {1, 2, "x", 2, 5, day(2024, 1, 2)}});
    // In the last case the second and third rows share the key (x, 2) but have the codes "A" and
    // 1, which have no common order for a maximum.
    const struct {
        AggregationParams p;
        const char* says;
    } cases[] = {
        {params({"drug_id"}, {"id"}, "mg"), "'id'"},
        {params({"code"}, {"note"}, "mg"), "impossibile ordinare"},
        {params({"drug_id"}, {"mg"}, "note"), "non è un numero"},
        {params({"drug_id"}, {"mg"}, "dos"), "non è un numero"},
        {params({"drug_id"}, {"mg"}, "nessuna"), "'nessuna'"},
        {params({"drug_id", "mg"}, {"code"}, "mg"), "impossibile ordinare"},
    };
    for (const auto& c : cases) {
        // Caught by hand because both the type and part of the message matter. A run that does not
        // throw is reported with the text it should have given.
        try {
            run_on(t, c.p);
            ADD_FAILURE() << "no error: " << c.says;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says));
        }
    }
    // An input column named id_oper clashes with the added one, as id does above.
    const Table oper = table_of({"id_oper", "drug_id", "mg"}, {{"x", "x", 1}});
    EXPECT_THROW(run_on(oper, params({"drug_id"}, {"id_oper"}, "mg")), Error);

    // The mg values 1 and 2 make two groups, so the second id would be one past the 64-bit
    // maximum. The run has to refuse it instead of wrapping to a negative id.
    AggregationParams huge = params({"mg"}, {"drug_id"}, "mg");
    huge.start_id = INT64_MAX;
    EXPECT_THROW(run_on(t, huge), Error) << "two groups past the largest id";
}

}  // namespace
}  // namespace rwd
