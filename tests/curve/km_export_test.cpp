#include "curve/km_export.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data/error.h"
#include "common/data/suite_version.h"
#include "common/data/workbook_writer.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

using Rows = std::vector<std::vector<std::string>>;

DateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return *DateTime::from_parts(y, m, d, hh, mm, ss);
}

// Described cells with every number as its value to 15 significant digits: the writer keeps
// 16, and a whole real reads back as an integer.
Rows values_of(Rows rows) {
    for (auto& row : rows) {
        for (auto& cell : row) {
            if (cell.rfind("r:", 0) == 0 || cell.rfind("i:", 0) == 0)
                cell = fmt::format("{:.15g}", std::stod(cell.substr(2)));
        }
    }
    return rows;
}

class KmExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A ends 2025-06-30, B 2025-12-01 (running at the xKM point 2025-11-02), C has no dates.
        spans_ = table_of({"code", "dminT", "dmaxT", "diff_days"},
                          {{"A", at(2025, 1, 1), at(2025, 6, 30), 180},
                           {"B", at(2025, 1, 1), at(2025, 12, 1), 334},
                           {"C", Cell(), Cell(), Cell()}});
        source_ = {"/dati/coorte.xlsx", {60, at(2026, 1, 1), 28.5}, at(2026, 2, 3, 14, 5, 9)};
        km_ = kaplan_meier(compute_ttd(spans_, source_.inputs).df_calc);
        sweep_ = gap_sweep(spans_, source_.inputs, sweep_gaps({0, 200}, 60));
    }

    test::TempDir dir_;
    Table spans_;
    TtdRunSource source_;
    KaplanMeier km_;
    std::vector<SweepRow> sweep_;
};

TEST_F(KmExportTest, FourSheetsInOrderWithTheFiguresOfThePrintedTables) {
    const auto file = dir_.file("km.xlsx");
    write_km_workbook(file.string(), km_, sweep_, source_);

    const std::string workbook = test::read_zip(file).at("xl/workbook.xml");
    const auto km = workbook.find("name=\"KM\""), marks = workbook.find("name=\"A rischio\""),
               sweep = workbook.find("name=\"Sensibilità\""),
               parameters = workbook.find("name=\"Parametri\"");
    ASSERT_NE(parameters, std::string::npos);
    EXPECT_LT(km, marks);
    EXPECT_LT(marks, sweep);
    EXPECT_LT(sweep, parameters);

    const struct {
        int sheet;
        Table printed;
        std::vector<std::string> headings;
    } sheets[] = {
        {1,
         km_curve_table(km_),
         {"Mesi", "A rischio", "Eventi", "Censurati", "S(t)", "IC 95% inf.", "IC 95% sup."}},
        {2,
         km_marks_table(km_),
         {"Mese", "N. a rischio", "Eventi cumulati", "S(t)", "IC 95% inf.", "IC 95% sup."}},
        {3,
         sweep_table(sweep_),
         {"Gap (giorni)", "N", "Eventi", "Mediana (mesi)", "IC 95% inf.", "IC 95% sup.", "S(6)",
          "S(12)", "S(24)"}},
    };
    for (const auto& s : sheets) {
        SCOPED_TRACE(s.sheet);
        const Rows read = values_of(describe(test::read_sheet(file, s.sheet)));
        Rows expected = values_of(describe(s.printed));
        expected[0] = s.headings;
        EXPECT_EQ(read, expected);
    }
    // Missing figures are empty cells: B's censoring leaves S at 1/2 from 5.9 months on, so
    // the median's upper limit is never reached.
    EXPECT_EQ(describe(test::read_sheet(file, 3))[2][5], "-");

    EXPECT_EQ(describe(test::read_sheet(file, 4)),
              (Rows{{"File", "Data di chiusura", "Gap (giorni)", "Lunghezza ciclo (giorni)",
                     "Punto xKM", "Data e ora dell'analisi", "Versione RWD Suite"},
                    {"t:/dati/coorte.xlsx", "d:2026-01-01 00:00:00", "i:60", "r:28.5",
                     "d:2025-11-02 00:00:00", "d:2026-02-03 14:05:09",
                     "t:" + std::string(suite_version())}}));
    EXPECT_FALSE(suite_version().empty());
}

TEST_F(KmExportTest, AFailedSaveLeavesTheExistingFile) {
    const auto file = dir_.file("km.xlsx");
    write_workbook(file.string(), table_of({"x"}, {{1}}));
    const std::string before = test::file_bytes(file);
    source_.inputs.dchius = at(1899, 6, 1);  // a workbook cannot hold it
    source_.inputs.gapTTD = 0;
    EXPECT_THROW(write_km_workbook(file.string(), km_, sweep_, source_), WorkbookError);
    EXPECT_EQ(test::file_bytes(file), before);
}

}  // namespace
}  // namespace rwd
