/*
 * Presses the report button in four kinds of window over a twelve-patient cohort and reads the
 * saved PDF back as text. SetUp writes the dispensings workbook first; an open_ method then builds
 * a window, stores its top widget in owned_ and returns it with a phrase its report must contain.
 * The dialogs are scripted, so a test queues the answers, clicks, and then looks at the files on
 * disk and the dialogs recorded in scripted_.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "adherence/adherence_app.h"
#include "cohort/cohort_app.h"
#include "common/data/local_time.h"
#include "common/data/workbook_writer.h"
#include "common/data/working_file.h"
#include "common/ui/dialogs_fixture.h"
#include "common/ui/tool_context_fixture.h"
#include "curve/km_window.h"
#include "curve/span_table.h"
#include "curve/ttd.h"
#include "curve/ttd_results.h"
#include "report/report_save.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// The parsed date is dereferenced unchecked, so y, m and d must form a real calendar date.
Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

std::string pdf_text(const std::string& path) {
    // Poppler hands over a raw pointer that the caller must delete, hence the unique_ptr. A file
    // that cannot be opened gives an empty text, so the caller's substring check fails instead of
    // the test crashing.
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
    if (!document)
        return {};
    std::string text;
    for (int i = 0; i < document->pages(); ++i) {
        const std::unique_ptr<poppler::page> page(document->create_page(i));
        const poppler::byte_array bytes = page->text().to_utf8();
        // The byte array carries no terminating zero, so it is appended by its iterators and not
        // as a C string.
        text.append(bytes.begin(), bytes.end());
    }
    return text;
}

QPushButton* report_button_of(QWidget* window) {
    // findChildren walks the whole widget tree, so the button is found however deeply the layout
    // nests it. Matching on the label means a window without that exact text gives nullptr.
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == QString::fromUtf8(kReportButtonText))
            return button;
    }
    return nullptr;
}

// Each window with a "📄 Report PDF" button, opened on a small cohort.
class ReportButtonTest : public DialogsTest {
  protected:
    void SetUp() override {
        dispensings_ = dir_.file("coorte.xlsx").string();
        std::vector<std::vector<Cell>> rows;
        // Patient 0 gets 01/01/2022 and 01/01/2023, patient 11 gets 01/12 of both years. Odd
        // numbers are F and even ones M, so there are six of each sex.
        for (int p = 0; p < 12; ++p) {
            const Cell code = Cell("P" + std::to_string(p));
            const Cell sex = Cell(p % 2 ? "F" : "M");
            rows.push_back({code, day(2022, 1 + p % 12, 1), sex, day(1950 + p, 1, 1), Cell(1.0),
                            Cell(28.0), Cell(28.0)});
            rows.push_back({code, day(2023, 1 + p % 12, 1), sex, day(1950 + p, 1, 1), Cell(1.0),
                            Cell(28.0), Cell(28.0)});
        }
        write_workbook(dispensings_,
                       table_of({"code", "dos", "sex", "ddn", "pdd", "mg", "mg_del"}, rows));
    }

    // The window whose button a test presses, and what its report must say.
    struct Window {
        // Not an owning pointer: the widget lives in owned_ and is gone once another open_ method
        // runs.
        QWidget* widget;
        std::string says;
    };

    Window open_ttd() {
        Table df = read_working_file(dispensings_).table;
        // Changes df in place, so it has to run before span_table reads the table.
        convert_dos_strict(df);
        // The 10 reappears as "gap=10" in the phrase returned below; change both together.
        const TtdInputs inputs{10, *DateTime::from_parts(2024, 1, 1), 28};
        const TtdRun run = compute_ttd(span_table(df), inputs);
        auto* window = new TtdResultsWindow(nullptr, run.results_df, run.df_calc,
                                            {dispensings_, inputs, local_now()});
        // owned_ deletes the window when the next open_ method replaces it or the test ends.
        owned_.reset(window);
        return {window, "Analisi percentuale a Tempo (gap=10)"};
    }

    // Follows the same steps as open_ttd but gives the window only run.df_calc, without the
    // results table.
    Window open_km() {
        Table df = read_working_file(dispensings_).table;
        convert_dos_strict(df);
        const TtdInputs inputs{10, *DateTime::from_parts(2024, 1, 1), 28};
        const TtdRun run = compute_ttd(span_table(df), inputs);
        auto* window =
            new KaplanMeierWindow(nullptr, run.df_calc, {dispensings_, inputs, local_now()});
        owned_.reset(window);
        return {window, "Kaplan–Meier (gap=10)"};
    }

    Window open_cohort() {
        // The app is built inside a plain host widget, and it is the host that is returned and
        // searched for the button.
        owned_ = std::make_unique<QWidget>();
        auto* app = new CohortApp(owned_.get(), context_reading(cycle_));
        app->start({dispensings_});
        return {owned_.get(), "Pazienti per sesso"};
    }

    Window open_adherence() {
        owned_ = std::make_unique<QWidget>();
        // This window reads measures already computed, so it gets a workbook of its own instead of
        // dispensings_.
        const std::string measures = dir_.file("misure.xlsx").string();
        std::vector<std::vector<Cell>> rows;
        for (int p = 0; p < 12; ++p)
            rows.push_back(
                {Cell("P" + std::to_string(p)), Cell(300.0), Cell(0.8), Cell(0.7), Cell(0.75)});
        write_workbook(measures, table_of({"code", "pwp", "MPR", "PDC", "PDCc"}, rows));
        auto* app = new AdherenceApp(owned_.get());
        app->load_file_from_path(measures);
        return {owned_.get(), "Medie di aderenza"};
    }

    // Returns functions and not windows because owned_ holds one widget at a time: opening all
    // four first would leave three dangling pointers.
    std::vector<std::function<Window()>> windows() {
        return {[this] { return open_ttd(); }, [this] { return open_km(); },
                [this] { return open_cohort(); }, [this] { return open_adherence(); }};
    }

    test::TempDir dir_;
    std::string dispensings_;
    std::int64_t cycle_ = 28;
    // Declared last so that it is destroyed first, while the folder and cycle_ still exist.
    std::unique_ptr<QWidget> owned_;
};

TEST_F(ReportButtonTest, EachWindowSavesItsAnalysisAsAPdf) {
    int n = 0;
    for (const auto& open : windows()) {
        const Window window = open();
        QPushButton* button = report_button_of(window.widget);
        ASSERT_NE(button, nullptr) << n;
        // A new file name per window keeps an earlier report from satisfying a later check. n goes
        // up only after the button check, whose failure message needs the current index.
        const std::string out = dir_.file("report" + std::to_string(n++) + ".pdf").string();
        // Both answers are queued before the click, because click() runs the button's handler
        // before it returns.
        scripted_.answer_prompt("5");
        scripted_.answer_file(out);
        button->click();
        const std::string text = pdf_text(out);
        EXPECT_THAT(text, HasSubstr(window.says)) << out;
        EXPECT_THAT(text, HasSubstr("SHA-256")) << out;
        EXPECT_THAT(scripted_.shown(), Contains(WasShown(DialogKind::Information, "Report PDF",
                                                         "Report salvato: " + out)));
    }
}

// Cancels once at the prompt, with no file answer queued, and once at the file dialog after a
// valid prompt answer.
TEST_F(ReportButtonTest, ACancelledPromptOrDialogWritesNothing) {
    const Window window = open_ttd();
    const std::string out = dir_.file("report.pdf").string();
    scripted_.answer_prompt(std::nullopt);
    report_button_of(window.widget)->click();
    scripted_.answer_prompt("5");
    scripted_.answer_file(std::nullopt);
    report_button_of(window.widget)->click();
    EXPECT_FALSE(std::filesystem::exists(out));
    // A successful save announces itself with an Information dialog, so none may appear here.
    for (const auto& shown : scripted_.shown())
        EXPECT_NE(shown.kind, DialogKind::Information);
}

// Picks the analysed workbook itself as the destination and compares its bytes before and after
// the click.
TEST_F(ReportButtonTest, NeverWritesOverTheAnalysedFile) {
    const std::string before = test::file_bytes(dispensings_);
    const Window window = open_ttd();
    scripted_.answer_prompt("5");
    scripted_.answer_file(dispensings_);
    report_button_of(window.widget)->click();
    EXPECT_EQ(test::file_bytes(dispensings_), before);
    // Stops the test here if no dialog was shown, since back() on an empty list is undefined.
    ASSERT_FALSE(scripted_.shown().empty());
    EXPECT_EQ(scripted_.shown().back().kind, DialogKind::Error);
    EXPECT_EQ(scripted_.shown().back().title, "Errore Salvataggio");
}

}  // namespace
}  // namespace rwd
