/*
 * Exercises the dashboard without a window: its labels are plain text and role pairs, and its
 * messages go to a callback. Tests put a table in the shared SuiteState or load a file, then read
 * the labels back. The table in the state feeds the date labels, which are computed again when the
 * cycle length changes. Much of the checking is about what survives a failed or cancelled load,
 * where the earlier table and dates stay in place while the file labels move on.
 */
#include "suite/dashboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "common/data/error.h"
#include "common/data/text_utils.h"
#include "common/data/workbook_writer.h"

namespace rwd {
namespace {

using ::testing::ElementsAre;

// Dereferences the parsed date unchecked, so the parts must be valid. The time defaults to
// midnight.
DateTime day(int y, int m, int d, int hh = 0, int mm = 0) {
    return *DateTime::from_parts(y, m, d, hh, mm);
}

// Takes a vector of pairs and not a map, so the columns keep the order written; the choice of the
// first date column depends on it.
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

// The order of the members matters: dash refers to state and its callback writes to printed, so
// both must be built before it and outlive it.
struct DashboardFixture : ::testing::Test {
    std::vector<std::string> printed;
    SuiteState state;
    Dashboard dash{state, [this](const std::string& line) { printed.push_back(line); }};
};

// Numbers are cut toward zero, not rounded: 12.7 gives 12, -3.7 gives -3, and -0.5 gives 0 without
// a sign. Texts that read as numbers follow suit, so "012" becomes 12 and "+7.9e1" becomes 79.
// "12,5" is no number here and stays as it is. 1e20 lies beyond a 64-bit integer and must still
// come out with all its digits.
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
    // "28.0" and "1e3" are refused although their values are whole, and the twenty nines are
    // refused because they overflow 64 bits.
    for (const char* bad :
         {"", " ", "abc", "28.5", "28.0", "2 8", "1e3", "+", "99999999999999999999"}) {
        EXPECT_FALSE(parse_whole_number(bad)) << bad;
    }
}

TEST(UniqueList, DrugIdsCleanedAndSortedAsTexts) {
    const Table t = table_of({{"DRUG_ID",
                               {Cell(12), Cell(12.0), Cell(" 12 "), Cell(9), Cell(10), Cell(),
                                Cell("  "), Cell("b"), Cell("A")}}});
    // 12, 12.0 and " 12 " clean to one id. The order is that of texts, so 12 comes before 9 and A
    // before b. The empty and the blank cell both become an empty id, which sorts first and causes
    // the leading comma.
    EXPECT_EQ(get_unique_list(t, "drug_id"), ", 10, 12, 9, A, b");
}

TEST(UniqueList, OtherColumnsSortByValueAndKeepTheirKind) {
    // 2.0 and 2 are equal, so one entry remains, written like 2.0, the first of the two. Sorting
    // is by value here, unlike the drug ids.
    EXPECT_EQ(get_unique_list(table_of({{"pdd", {Cell(2.0), Cell(1), Cell(2), Cell(0.5)}}}), "pdd"),
              "0.5, 1, 2.0");
    EXPECT_EQ(
        get_unique_list(table_of({{"Hospital", {Cell("b"), Cell("B"), Cell("b")}}}), "hospital"),
        "B, b");
    // A column that exists but holds nothing gives an empty text; a missing column gives "N/D".
    // Letter case in a header is ignored, but a trailing blank makes it a different name.
    EXPECT_EQ(get_unique_list(table_of({{"hospital", {Cell(), Cell()}}}), "hospital"), "");
    EXPECT_EQ(get_unique_list(table_of({{"hospital ", {Cell("x")}}}), "hospital"), "N/D");
    // A number and a text have no common order, so the sort throws. AFailingListStopsTheLaterOnes
    // builds on this.
    EXPECT_THROW(get_unique_list(table_of({{"pdd", {Cell(1), Cell("x")}}}), "pdd"), OrderError);
}

TEST_F(DashboardFixture, DatesFromDosOrFirstDateColumn) {
    // Without a dos column the first date column supplies both ends. That is why the maximum is
    // 01/03/2023, from dminT, and the 31/12/2023 in dmaxT is ignored.
    state.DF_GLOBAL = table_of({{"dminT", {Cell(day(2023, 3, 1)), Cell(day(2023, 1, 1))}},
                                {"dmaxT", {Cell(day(2023, 12, 31)), Cell(day(2023, 6, 1))}}});
    dash.recalculate_dates();
    EXPECT_EQ(dash.lbl_date_min.text, "Min dminT: 01/01/2023");
    EXPECT_EQ(dash.lbl_date_max.text, "Max dmaxT: 01/03/2023");

    // A dos column wins over an earlier date column, whatever its letter case, so the 2020 date in
    // "data" has no effect.
    state.DF_GLOBAL = table_of({{"data", {Cell(day(2020, 5, 5)), Cell()}},
                                {"DOS", {Cell(day(2023, 1, 1)), Cell(day(2023, 12, 31, 23, 59))}}});
    dash.recalculate_dates();
    EXPECT_EQ(dash.lbl_date_min.text, "Min dminT: 01/01/2023");
    EXPECT_EQ(dash.lbl_date_max.text, "Max dmaxT: 31/12/2023");
    // The cycle is 28 days until it is changed: 31/12/2023 plus 28 days is 28/01/2024.
    EXPECT_EQ(dash.lbl_date_proj.text, "Max dmaxT + GCiclo: 28/01/2024");
    // The span runs to the projected date, not to the last dispensing: 392 whole days, about 12.9
    // months or 1.07 years. Counting the 23:59 as well would round the years to 1.08.
    EXPECT_EQ(dash.lbl_date_diff.text, "Diff: 12.9 mesi (1.07 anni)");
    EXPECT_TRUE(printed.empty());
}

TEST_F(DashboardFixture, SameDayAndUnreadableDates) {
    state.DF_GLOBAL =
        table_of({{"dos", {Cell("abc"), Cell(day(2024, 2, 10, 9)), Cell(day(2024, 2, 10, 18))}}});
    dash.recalculate_dates();
    // The unreadable "abc" is skipped. 2024 is a leap year, so 10/02 plus 28 days is 09/03, and
    // the span is one cycle even though the first and last day coincide.
    EXPECT_EQ(dash.lbl_date_proj.text, "Max dmaxT + GCiclo: 09/03/2024");
    EXPECT_EQ(dash.lbl_date_diff.text, "Diff: 0.9 mesi (0.08 anni)");

    // With no readable date at all the labels are left alone and still show the previous table.
    state.DF_GLOBAL = table_of({{"dos", {Cell("abc"), Cell()}}});
    dash.recalculate_dates();
    EXPECT_EQ(dash.lbl_date_min.text, "Min dminT: 10/02/2024");
}

TEST_F(DashboardFixture, UnrepresentableProjectionIsPrintedAndLeavesLaterLabels) {
    // Adding 28 days to 20/12/9999 passes the last year a date can hold. The maximum is written
    // before the projection is tried, so it stays correct while the projection falls back to N/D.
    state.DF_GLOBAL = table_of({{"dos", {Cell(day(9999, 12, 20))}}});
    dash.recalculate_dates();
    EXPECT_EQ(dash.lbl_date_max.text, "Max dmaxT: 20/12/9999");
    EXPECT_EQ(dash.lbl_date_proj.text, "Max + GCiclo: N/D");
    ASSERT_EQ(printed.size(), 1u);
    // rfind with position 0 tests for a prefix, so the wording after it is free to change.
    EXPECT_EQ(printed[0].rfind("Errore ricalcolo date: ", 0), 0u);
}

TEST_F(DashboardFixture, CycleEntry) {
    // The cases share one dashboard, so their order counts: a refused entry leaves the 30 set by
    // the first one. 0 and -5 are whole numbers but no valid cycle.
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
                  std::string(c.status) == "Err" ? ColorRole::Danger : ColorRole::Success);
        EXPECT_EQ(state.GLOBAL_GCICLO, c.cycle) << c.entry;
    }
}

TEST_F(DashboardFixture, CycleChangeRecomputesFromTheTableKept) {
    state.DF_GLOBAL = table_of({{"dos", {Cell(day(2024, 1, 1))}}});
    // Cancelling the choice clears the file labels but not the table, so the new cycle can still
    // be applied: 01/01 plus 10 days is 11/01.
    dash.load_universal_file(std::nullopt);
    dash.update_global_gciclo("10");
    EXPECT_EQ(dash.lbl_date_proj.text, "Max dmaxT + GCiclo: 11/01/2024");
    EXPECT_EQ(dash.lbl_loaded_file, (LabelState{"Nessun file selezionato", ColorRole::Danger}));
    EXPECT_EQ(dash.lbl_unique_drugs, (LabelState{"Drug ID: N/D", ColorRole::Secondary}));
    EXPECT_TRUE(state.LOADED_FILE_PATHS.empty());
}

}  // namespace
}  // namespace rwd

namespace rwd {
namespace {

// Workbooks written to a fresh folder for one test.
struct DashboardLoadTest : DashboardFixture {
    std::filesystem::path dir;
    void SetUp() override {
        // The process id and the test name keep tests that run in parallel out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() /
              ("rwd_dashboard_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    // Googletest runs this after a failed ASSERT too, so the folder does not stay behind.
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const Table& table) {
        const std::string path = (dir / name).string();
        write_workbook(path, table);
        return path;
    }
};

// Deliberately uneven: headers in mixed case, one missing date, one missing pdd, and ids as a
// float, an integer and a padded text. The expected labels and previews below are derived from
// these three rows.
Table dispensings() {
    return table_of({{"code", {Cell("A"), Cell("B"), Cell("C")}},
                     {"Hospital", {Cell("Roma"), Cell("Milano"), Cell("Roma")}},
                     {"DOS", {Cell(day(2023, 1, 1)), Cell(day(2023, 12, 31)), Cell()}},
                     {"drug_id", {Cell(12.0), Cell(9), Cell(" 10 ")}},
                     {"pdd", {Cell(2.5), Cell(1), Cell()}}});
}

TEST_F(DashboardLoadTest, ChosenFileFillsTheDashboard) {
    const std::string path = write("lavoro.xlsx", dispensings());
    dash.load_universal_file(path);
    EXPECT_THAT(state.LOADED_FILE_PATHS, ElementsAre(path));
    EXPECT_EQ(dash.lbl_loaded_file, (LabelState{"📁 lavoro.xlsx", ColorRole::Success}));
    EXPECT_EQ(dash.lbl_dashboard_file,
              (LabelState{"File Attivo: lavoro.xlsx", ColorRole::Success}));
    EXPECT_EQ(dash.lbl_date_diff.text, "Diff: 12.9 mesi (1.07 anni)");
    EXPECT_EQ(dash.lbl_unique_hospitals, (LabelState{"Hospital: Milano, Roma", ColorRole::Info}));
    EXPECT_EQ(dash.lbl_unique_drugs, (LabelState{"Drug ID: 10, 12, 9", ColorRole::Info}));
    EXPECT_EQ(dash.lbl_unique_pdds, (LabelState{"PDD: 1, 2.5", ColorRole::Info}));
    // Three of the five columns are shown, under their own headers. Ids appear cleaned, 12.0 as 12
    // and " 10 " without its blanks, and the missing pdd is written nan.
    EXPECT_EQ(dash.txt_dashboard_preview,
              "Hospital  drug_id  pdd\n"
              "    Roma       12  2.5\n"
              "  Milano        9    1\n"
              "    Roma       10  nan");
    ASSERT_TRUE(state.DF_GLOBAL);
    EXPECT_EQ(state.DF_GLOBAL->row_count(), 3u);
}

// A CSV extract fills the dashboard as its workbook would, and says how it was
// read; a workbook, a failed read and a cancel show no such line.
TEST_F(DashboardLoadTest, CsvExtractSaysHowItWasRead) {
    const std::string csv = (dir / "lavoro.csv").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is loaded.
    std::ofstream(csv) << "code;Hospital;DOS;drug_id;pdd\n"
                          "A;Roma;01/01/2023;12;2,5\n"
                          "B;Milano;31/12/2023;9;1\n"
                          "C;Roma;;\" 10 \";\n";
    dash.load_universal_file(csv);
    EXPECT_EQ(dash.lbl_file_format,
              (LabelState{"CSV: separatore \";\", decimale \",\", date dd/mm/yyyy, codifica UTF-8",
                          ColorRole::Info}));
    // This second dashboard shares the state and replaces its table, but has labels of its own, so
    // the two sets can be compared.
    Dashboard from_workbook(state, [](const std::string&) {});
    from_workbook.load_universal_file(write("lavoro.xlsx", dispensings()));
    for (const auto& [shown, expected] : std::vector<std::pair<std::string, std::string>>{
             {dash.lbl_date_diff.text, from_workbook.lbl_date_diff.text},
             {dash.lbl_unique_hospitals.text, from_workbook.lbl_unique_hospitals.text},
             {dash.lbl_unique_drugs.text, from_workbook.lbl_unique_drugs.text},
             {dash.lbl_unique_pdds.text, from_workbook.lbl_unique_pdds.text},
             {dash.txt_dashboard_preview, from_workbook.txt_dashboard_preview}}) {
        EXPECT_EQ(shown, expected);
    }
    EXPECT_EQ(from_workbook.lbl_file_format.text, "");

    CsvChoices forced;
    // A choice made by the user overrides the detected decimal comma, and the line has to say so.
    forced.decimal = '.';
    dash.load_universal_file(csv, forced);
    EXPECT_NE(dash.lbl_file_format.text.find("decimale \".\""), std::string::npos);
    dash.load_universal_file((dir / "manca.csv").string());
    EXPECT_EQ(dash.lbl_file_format.text, "");
    // Loads the extract again so that the line has text for the cancel to clear.
    dash.load_universal_file(csv);
    dash.load_universal_file(std::nullopt);
    EXPECT_EQ(dash.lbl_file_format.text, "");
}

// The table has none of the columns the preview usually picks, so it shows what there is, cut from
// twelve rows to ten.
TEST_F(DashboardLoadTest, PreviewShowsAllColumnsAndAtMostTenRows) {
    Table many = table_of({{"x", {}}});
    for (int i = 0; i < 12; ++i)
        many.column(0).push(Cell(i));
    dash.load_universal_file(write("molte.xlsx", many));
    EXPECT_EQ(dash.txt_dashboard_preview, "x\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    EXPECT_EQ(dash.lbl_unique_hospitals.text, "Hospital: N/D");
    EXPECT_EQ(dash.lbl_date_min.text, "Min dminT: N/D");
}

TEST_F(DashboardLoadTest, FailedReadAfterAGoodOneKeepsTheEarlierFigures) {
    dash.load_universal_file(write("buono.xlsx", dispensings()));
    const LabelState drugs = dash.lbl_unique_drugs;
    const LabelState min_date = dash.lbl_date_min;
    const std::string broken = (dir / "rotto.xlsx").string();
    std::ofstream(broken) << "not a workbook";

    dash.load_universal_file(broken);
    // The path and the file label already name the broken file, while the lists, the dates and the
    // table still belong to the good one.
    EXPECT_THAT(state.LOADED_FILE_PATHS, ElementsAre(broken));
    EXPECT_EQ(dash.lbl_loaded_file, (LabelState{"📁 rotto.xlsx", ColorRole::Success}));
    EXPECT_EQ(dash.txt_dashboard_preview.rfind("Errore nell'anteprima: ", 0), 0u);
    EXPECT_GT(dash.txt_dashboard_preview.size(), std::string("Errore nell'anteprima: ").size());
    EXPECT_EQ(dash.lbl_unique_drugs, drugs);
    EXPECT_EQ(dash.lbl_date_min, min_date);
    EXPECT_EQ(state.DF_GLOBAL->row_count(), 3u);
}

TEST_F(DashboardLoadTest, AFailingListStopsTheLaterOnes) {
    Table mixed = dispensings();
    // The text joins 2.5 and 1 in the pdd column, which then cannot be sorted. The hospital and
    // drug lists are filled before it and keep their values; the preview gives way to the error.
    mixed.column("pdd").set(2, Cell("alta"));
    dash.load_universal_file(write("misto.xlsx", mixed));
    EXPECT_EQ(dash.lbl_unique_hospitals.text, "Hospital: Milano, Roma");
    EXPECT_EQ(dash.lbl_unique_drugs.text, "Drug ID: 10, 12, 9");
    EXPECT_EQ(dash.lbl_unique_pdds, (LabelState{"PDD: N/D", ColorRole::None}));
    EXPECT_EQ(dash.txt_dashboard_preview.rfind("Errore nell'anteprima: ", 0), 0u);
    // The table was read correctly, so it is kept and its dates are shown despite the failing
    // list.
    EXPECT_EQ(dash.lbl_date_min.text, "Min dminT: 01/01/2023");
    EXPECT_EQ(state.DF_GLOBAL->row_count(), 3u);
}

// The file labels, the lists and the preview are reset, while the table stays in the state and the
// date labels stay with it.
TEST_F(DashboardLoadTest, CancelClearsTheChoiceButKeepsTheDates) {
    dash.load_universal_file(write("buono.xlsx", dispensings()));
    dash.load_universal_file(std::nullopt);
    EXPECT_TRUE(state.LOADED_FILE_PATHS.empty());
    EXPECT_EQ(dash.lbl_dashboard_file, (LabelState{"Nessun file selezionato", ColorRole::Danger}));
    EXPECT_EQ(dash.txt_dashboard_preview, "");
    EXPECT_EQ(dash.lbl_unique_pdds, (LabelState{"PDD: N/D", ColorRole::Secondary}));
    EXPECT_EQ(dash.lbl_date_min.text, "Min dminT: 01/01/2023");
    ASSERT_TRUE(state.DF_GLOBAL);
}

}  // namespace
}  // namespace rwd
