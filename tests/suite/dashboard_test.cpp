#include "suite/dashboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/data/error.h"

namespace rwd {
namespace {

DateTime day(int y, int m, int d, int hh = 0, int mm = 0) {
    return *DateTime::from_parts(y, m, d, hh, mm);
}

Table table_of(std::vector<std::pair<Cell, std::vector<Cell>>> columns) {
    Table t;
    for (auto& [name, cells] : columns) {
        Column c = t.new_column();
        for (const Cell& cell : cells)
            c.push(cell);
        t.add_column(name, std::move(c));
    }
    return t;
}

struct DashboardFixture : ::testing::Test {
    std::vector<std::string> printed;
    Dashboard dash{[this](const std::string& line) { printed.push_back(line); }};
};

TEST(CleanId, CutsNumbersAndTrimsTexts) {
    const struct {
        Cell in;
        const char* out;
    } cases[] = {
        {Cell(), ""},
        {Cell(12), "12"},
        {Cell(12.0), "12"},
        {Cell(12.7), "12"},
        {Cell(-3.7), "-3"},
        {Cell(-0.5), "0"},
        {Cell(" 12 "), "12"},
        {Cell("012"), "12"},
        {Cell("+7.9e1"), "79"},
        {Cell("12,5"), "12,5"},
        {Cell(" A12 "), "A12"},
        {Cell("   "), ""},
        {Cell("nan"), "nan"},
        {Cell(1e20), "100000000000000000000"},
        {Cell(*DateTime::from_parts(2024, 1, 5)), "2024-01-05 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clean_id(view_of(c.in)), c.out) << cell_text(c.in);
}

TEST(ParseWholeNumber, AcceptsBlanksAndSignOnly) {
    EXPECT_EQ(parse_whole_number("28"), 28);
    EXPECT_EQ(parse_whole_number(" 30 "), 30);
    EXPECT_EQ(parse_whole_number("007"), 7);
    EXPECT_EQ(parse_whole_number("-5"), -5);
    EXPECT_EQ(parse_whole_number("+4"), 4);
    for (const char* bad :
         {"", " ", "abc", "28.5", "28.0", "2 8", "1e3", "+", "99999999999999999999"}) {
        EXPECT_FALSE(parse_whole_number(bad)) << bad;
    }
}

TEST(UniqueList, DrugIdsCleanedAndSortedAsTexts) {
    const Table t = table_of({{"DRUG_ID",
                               {Cell(12), Cell(12.0), Cell(" 12 "), Cell(9), Cell(10), Cell(),
                                Cell("  "), Cell("b"), Cell("A")}}});
    EXPECT_EQ(get_unique_list(t, "drug_id"), ", 10, 12, 9, A, b");
}

TEST(UniqueList, OtherColumnsSortByValueAndKeepTheirKind) {
    EXPECT_EQ(get_unique_list(table_of({{"pdd", {Cell(2.0), Cell(1), Cell(2), Cell(0.5)}}}), "pdd"),
              "0.5, 1, 2.0");
    EXPECT_EQ(
        get_unique_list(table_of({{"Hospital", {Cell("b"), Cell("B"), Cell("b")}}}), "hospital"),
        "B, b");
    EXPECT_EQ(get_unique_list(table_of({{"hospital", {Cell(), Cell()}}}), "hospital"), "");
    EXPECT_EQ(get_unique_list(table_of({{"hospital ", {Cell("x")}}}), "hospital"), "N/D");
    EXPECT_THROW(get_unique_list(table_of({{"pdd", {Cell(1), Cell("x")}}}), "pdd"), OrderError);
}

TEST_F(DashboardFixture, DatesFromDosOrFirstDateColumn) {
    dash.DF_GLOBAL = table_of({{"dminT", {Cell(day(2023, 3, 1)), Cell(day(2023, 1, 1))}},
                               {"dmaxT", {Cell(day(2023, 12, 31)), Cell(day(2023, 6, 1))}}});
    dash.recalculate_dates();
    EXPECT_EQ(dash.lbl_date_min.text, "Min dminT: 01/01/2023");
    EXPECT_EQ(dash.lbl_date_max.text, "Max dmaxT: 01/03/2023");

    dash.DF_GLOBAL = table_of({{"data", {Cell(day(2020, 5, 5)), Cell()}},
                               {"DOS", {Cell(day(2023, 1, 1)), Cell(day(2023, 12, 31, 23, 59))}}});
    dash.recalculate_dates();
    EXPECT_EQ(dash.lbl_date_min.text, "Min dminT: 01/01/2023");
    EXPECT_EQ(dash.lbl_date_max.text, "Max dmaxT: 31/12/2023");
    EXPECT_EQ(dash.lbl_date_proj.text, "Max dmaxT + GCiclo: 28/01/2024");
    EXPECT_EQ(dash.lbl_date_diff.text, "Diff: 12.9 mesi (1.07 anni)");
    EXPECT_TRUE(printed.empty());
}

TEST_F(DashboardFixture, SameDayAndUnreadableDates) {
    dash.DF_GLOBAL =
        table_of({{"dos", {Cell("abc"), Cell(day(2024, 2, 10, 9)), Cell(day(2024, 2, 10, 18))}}});
    dash.recalculate_dates();
    EXPECT_EQ(dash.lbl_date_proj.text, "Max dmaxT + GCiclo: 09/03/2024");
    EXPECT_EQ(dash.lbl_date_diff.text, "Diff: 0.9 mesi (0.08 anni)");

    dash.DF_GLOBAL = table_of({{"dos", {Cell("abc"), Cell()}}});
    dash.recalculate_dates();
    EXPECT_EQ(dash.lbl_date_min.text, "Min dminT: 10/02/2024");
}

TEST_F(DashboardFixture, UnrepresentableProjectionIsPrintedAndLeavesLaterLabels) {
    dash.DF_GLOBAL = table_of({{"dos", {Cell(day(9999, 12, 20))}}});
    dash.recalculate_dates();
    EXPECT_EQ(dash.lbl_date_max.text, "Max dmaxT: 20/12/9999");
    EXPECT_EQ(dash.lbl_date_proj.text, "Max + GCiclo: N/D");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].rfind("Errore ricalcolo date: ", 0), 0u);
}

TEST_F(DashboardFixture, CycleEntry) {
    const struct {
        const char* entry;
        const char* status;
        std::int64_t cycle;
    } cases[] = {{"30", "OK (30 gg)", 30},   {"0", "Err", 30},       {"-5", "Err", 30},
                 {"abc", "Err", 30},         {"", "Err", 30},        {"28.5", "Err", 30},
                 {" 30 ", "OK (30 gg)", 30}, {"007", "OK (7 gg)", 7}};
    for (const auto& c : cases) {
        dash.update_global_gciclo(c.entry);
        EXPECT_EQ(dash.lbl_gciclo_status.text, c.status) << c.entry;
        EXPECT_EQ(dash.lbl_gciclo_status.role,
                  std::string(c.status) == "Err" ? LabelRole::Danger : LabelRole::Success);
        EXPECT_EQ(dash.GLOBAL_GCICLO, c.cycle) << c.entry;
    }
}

TEST_F(DashboardFixture, CycleChangeRecomputesFromTheTableKept) {
    dash.DF_GLOBAL = table_of({{"dos", {Cell(day(2024, 1, 1))}}});
    dash.load_universal_file(std::nullopt);
    dash.update_global_gciclo("10");
    EXPECT_EQ(dash.lbl_date_proj.text, "Max dmaxT + GCiclo: 11/01/2024");
    EXPECT_EQ(dash.lbl_loaded_file, (LabelState{"Nessun file selezionato", LabelRole::Danger}));
    EXPECT_EQ(dash.lbl_unique_drugs, (LabelState{"Drug ID: N/D", LabelRole::Secondary}));
    EXPECT_FALSE(dash.LOADED_FILE_PATH);
}

}  // namespace
}  // namespace rwd
