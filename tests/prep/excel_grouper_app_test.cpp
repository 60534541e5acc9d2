#include "prep/excel_grouper_app.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/data/same_file.h"
#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "common/ui/demo_halves.h"
#include "common/ui/dialogs_fixture.h"
#include "common/ui/theme.h"
#include "common/ui/whole_on_screen.h"
#include "prep/aggregator_texts.h"
#include "suite/launcher.h"
#include "suite/suite_state.h"
#include "table_literal.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

std::string role_of(const QWidget* widget) {
    return widget->property("rwdRole").toString().toStdString();
}

std::vector<std::string> names_of(const ExcelGrouperApp::CheckVars& vars) {
    std::vector<std::string> names;
    for (const auto& [name, box] : vars) {
        EXPECT_EQ(box->text().toStdString(), name);
        EXPECT_FALSE(box->isChecked()) << name;
        names.push_back(name);
    }
    return names;
}

const std::string kNoChoice = "Seleziona i campi per raggruppamento, massimo e somma.";

class ExcelGrouperAppTest : public DialogsTest {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("rwd_grouper_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
    void TearDown() override {
        DialogsTest::TearDown();
        fs::remove_all(dir_);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::string raw_workbook(const std::string& name = "grezzo.xlsx") {
        const std::string file = path(name);
        write_workbook(file, table_of({"Code", "DOS", "Drug-ID", "MG", "Hospital"},
                                      {{"B", day(2024, 1, 5), "DRUG_A", 10, "Roma"},
                                       {"A", day(2024, 4, 1), "drugx", 20, "Roma"},
                                       {"A", day(2024, 3, 1), "DRUG_A", 30, Cell()}}));
        return file;
    }

    void load(std::optional<std::string> file) {
        scripted_.answer_file(std::move(file));
        button("📂 Carica file Excel")->click();
    }

    void run() { button("▶ Esegui Elaborazione e Salva")->click(); }

    QPushButton* button(const char* text) {
        for (QPushButton* b : window_.findChildren<QPushButton*>()) {
            if (b->text() == QString::fromUtf8(text))
                return b;
        }
        ADD_FAILURE() << "no button " << text;
        return nullptr;
    }

    void tick(const ExcelGrouperApp::CheckVars& vars, const std::string& name) {
        for (const auto& [n, box] : vars) {
            if (n == name)
                box->setChecked(true);
        }
    }

    void choose_sum(const char* name) {
        app_.sum_var->setCurrentIndex(app_.sum_var->findText(QString::fromUtf8(name)));
    }

    void ready_to_run() {
        tick(app_.check_vars_group, "code");
        tick(app_.check_vars_group, "dos");
        tick(app_.check_vars_max, "drug_id");
        choose_sum("mg");
    }

    // Moves the focus into the window, so that a forced focus shows as a change.
    void focus_inside() {
        app_.start_id_entry->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), app_.start_id_entry);
    }
    bool focus_forced_back() const { return QApplication::focusWidget() == &window_; }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::string preview() const { return app_.text_preview->toPlainText().toStdString(); }

    fs::path dir_;
    QWidget window_;
    ExcelGrouperApp app_{&window_};
};

TEST_F(ExcelGrouperAppTest, StartsEmptyWithThePresetParameters) {
    expect_whole_on_screen(window_);
    EXPECT_EQ(app_.file_label->text(), QStringLiteral("Nessun file caricato"));
    EXPECT_EQ(role_of(app_.file_label), "secondary");
    EXPECT_FALSE(app_.df);
    EXPECT_THAT(app_.check_vars_group, IsEmpty());
    EXPECT_THAT(app_.check_vars_max, IsEmpty());
    EXPECT_EQ(app_.sum_var->count(), 0);
    EXPECT_EQ(app_.start_id_entry->text(), QStringLiteral("1"));
    EXPECT_EQ(app_.id_oper_entry->text(), QStringLiteral("OP_001"));
    EXPECT_EQ(app_.pdd_mapping_text->toPlainText(), QStringLiteral("DRUG_A: 0.5\nDRUG_B: 1.0"));
    EXPECT_TRUE(app_.text_preview->toPlainText().isEmpty());
    EXPECT_FALSE(app_.text_preview->isReadOnly());
    EXPECT_EQ(app_.text_preview->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(app_.scroll_canvas->height(), 200);
    EXPECT_EQ(app_.frame_group->title(), QStringLiteral("Raggruppa per (es. code, dos)"));
    EXPECT_EQ(role_of(app_.frame_group), "info");
    EXPECT_EQ(app_.frame_max->title(), QStringLiteral("Prendi Massimo di (es. ddn, sex)"));
    EXPECT_EQ(role_of(app_.frame_max), "warning");
    EXPECT_EQ(role_of(app_.sum_var), "success");
}

TEST_F(ExcelGrouperAppTest, LoadingShowsTheNormalisedColumnsAndTheRawPreview) {
    const std::string file = raw_workbook();
    focus_inside();
    load(file);
    ASSERT_THAT(scripted_.shown(), ElementsAre(WasShown(DialogKind::OpenFile, "")));
    EXPECT_EQ(scripted_.shown()[0].filters,
              "Excel o CSV (*.xlsx *.xls *.csv *.txt);;Excel files (*.xlsx *.xls);;File CSV o TXT "
              "(*.csv *.txt)");
    EXPECT_EQ(app_.file_label->text(), QStringLiteral("File caricato: grezzo.xlsx"));
    EXPECT_EQ(role_of(app_.file_label), "success");
    const std::vector<std::string> names{"code", "dos", "drug_id", "mg", "hospital"};
    EXPECT_EQ(names_of(app_.check_vars_group), names);
    EXPECT_EQ(names_of(app_.check_vars_max), names);
    for (const auto& [name, box] : app_.check_vars_max)
        EXPECT_EQ(role_of(box), "warning");
    ASSERT_EQ(app_.sum_var->count(), 5);
    EXPECT_EQ(app_.sum_var->itemText(3), QStringLiteral("mg"));
    EXPECT_EQ(app_.sum_var->currentText(), QString());
    EXPECT_EQ(preview(),
              "Anteprima del file RAW (prime 10 righe) con nomi colonna normalizzati:\n\n"
              "code         dos  drug_id  mg  hospital\n"
              "   B  2024-01-05   DRUG_A  10      Roma\n"
              "   A  2024-04-01    drugx  20      Roma\n"
              "   A  2024-03-01   DRUG_A  30       nan");
    EXPECT_TRUE(focus_forced_back());
}

TEST_F(ExcelGrouperAppTest, ACancelledLoadChangesNothingNotEvenTheFocus) {
    load(raw_workbook());
    app_.text_preview->setPlainText(QStringLiteral("appunti"));
    focus_inside();
    load(std::nullopt);
    EXPECT_EQ(preview(), "appunti");
    EXPECT_FALSE(focus_forced_back());
    EXPECT_EQ(scripted_.shown().size(), 2u);
}

TEST_F(ExcelGrouperAppTest, WithoutATableOnlyTheLoadWarningShows) {
    app_.start_id_entry->setText(QStringLiteral("abc"));
    app_.id_oper_entry->clear();
    app_.pdd_mapping_text->setPlainText(QStringLiteral("x"));
    focus_inside();
    run();
    EXPECT_THAT(scripted_.shown(), ElementsAre(WasShown(DialogKind::Warning, "Attenzione",
                                                        "Devi prima caricare un file Excel.")));
    EXPECT_FALSE(focus_forced_back());
}

TEST_F(ExcelGrouperAppTest, ChecksRunInOrderAndNeverForceTheFocus) {
    load(raw_workbook());
    app_.start_id_entry->setText(QStringLiteral("1.5"));
    app_.id_oper_entry->setText(QStringLiteral("   "));
    app_.pdd_mapping_text->setPlainText(QStringLiteral("DRUG_C: 0,5"));
    focus_inside();
    const auto last = [this] { return scripted_.shown().back(); };

    tick(app_.check_vars_group, "code");
    tick(app_.check_vars_max, "drug_id");
    run();
    EXPECT_THAT(last(), WasShown(DialogKind::Warning, "Attenzione", kNoChoice));
    choose_sum("mg");
    run();
    EXPECT_THAT(last(), WasShown(DialogKind::Warning, "Attenzione",
                                 "L'ID Iniziale ('id') deve essere un numero intero positivo."));
    app_.start_id_entry->setText(QStringLiteral(" 7 "));
    run();
    EXPECT_THAT(last(), WasShown(DialogKind::Warning, "Attenzione",
                                 "ID Operazione ('id_oper') non può essere vuoto."));
    app_.id_oper_entry->setText(QStringLiteral(" OP "));
    run();
    EXPECT_THAT(last(), WasShown(DialogKind::Error, "Errore Formato PDD",
                                 "Valore PDD non numerico per la chiave 'DRUG_C': 0,5"));
    EXPECT_EQ(scripted_.shown().size(), 5u);
    EXPECT_FALSE(focus_forced_back());
    EXPECT_THAT(preview(), ::testing::StartsWith("Anteprima del file RAW"));
}

TEST_F(ExcelGrouperAppTest, ARunWarnsPreviewsAndSavesWhereTheUserSays) {
    load(raw_workbook());
    ready_to_run();
    const std::string out = path("risultato");
    scripted_.answer_file(std::nullopt);
    focus_inside();
    run();
    ASSERT_EQ(scripted_.shown().size(), 3u);
    EXPECT_THAT(scripted_.shown()[1],
                WasShown(DialogKind::Warning, "Attenzione Mappatura PDD",
                         "Mancano i valori PDD per i seguenti Drug ID nel dizionario fornito:\n"
                         "drugx. Verrà assegnato NaN (Not a Number)."));
    EXPECT_THAT(scripted_.shown()[2],
                WasShown(DialogKind::SaveFile, "Salva risultato elaborato come"));
    EXPECT_EQ(scripted_.shown()[2].filters, "Excel files (*.xlsx);;CSV (*.csv)");
    const std::string result_preview =
        "Anteprima del risultato ELABORATO (prime 10 righe):\n\n"
        "id  id_oper  code  drug_id         dos  mg  pdd\n"
        " 2   OP_001     A    drugx  2024-04-01  20  nan\n"
        " 1   OP_001     A   DRUG_A  2024-03-01  30  0.5\n"
        " 3   OP_001     B   DRUG_A  2024-01-05  10  0.5";
    EXPECT_EQ(preview(), result_preview);
    EXPECT_TRUE(focus_forced_back()) << "also after a cancelled save";
    EXPECT_THAT(files(), ElementsAre("grezzo.xlsx"));

    scripted_.answer_file(out);
    run();
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Information, "Successo",
                         "File salvato correttamente:\n" + out + ".xlsx"));
    const Table saved = read_workbook(out + ".xlsx");
    EXPECT_EQ(describe(saved)[0],
              (std::vector<std::string>{"id", "id_oper", "code", "drug_id", "dos", "mg", "pdd"}));
    EXPECT_EQ(saved.row_count(), 3u);
    EXPECT_EQ(preview(), result_preview);
}

TEST_F(ExcelGrouperAppTest, NoDrugIdColumnIsReportedAndThePreviewStays) {
    load(raw_workbook());
    tick(app_.check_vars_group, "code");
    tick(app_.check_vars_max, "hospital");
    choose_sum("mg");
    focus_inside();
    run();
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Error, "Errore Colonna",
                         "La colonna 'drug_id' non è stata trovata. Assicurati di selezionarla "
                         "nel Raggruppamento o nel Max."));
    EXPECT_THAT(preview(), ::testing::StartsWith("Anteprima del file RAW"));
    EXPECT_FALSE(focus_forced_back());
}

TEST_F(ExcelGrouperAppTest, ASecondLoadRemovesTheTicksButKeepsTheSumChoice) {
    load(raw_workbook());
    ready_to_run();
    const std::string other = path("altro.xlsx");
    write_workbook(other, table_of({"drug_id", "qty"}, {{"DRUG_A", 1}}));
    load(other);
    EXPECT_EQ(names_of(app_.check_vars_group), (std::vector<std::string>{"drug_id", "qty"}));
    EXPECT_EQ(names_of(app_.check_vars_max), (std::vector<std::string>{"drug_id", "qty"}));
    EXPECT_EQ(app_.sum_var->count(), 2);
    EXPECT_EQ(app_.sum_var->currentIndex(), -1);
    EXPECT_EQ(app_.sum_var->placeholderText(), QStringLiteral("mg")) << "still shown";

    tick(app_.check_vars_group, "drug_id");
    tick(app_.check_vars_max, "qty");
    focus_inside();
    run();
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Error, "Errore di Elaborazione",
                         "Si è verificato un errore durante l'aggregazione/trasformazione:\n"
                         "colonna 'mg' non trovata"));
    EXPECT_TRUE(focus_forced_back());

    // Back to a table that has mg: the kept choice is the list's choice again.
    load(raw_workbook());
    EXPECT_EQ(app_.sum_var->currentText(), QStringLiteral("mg"));
}

TEST_F(ExcelGrouperAppTest, AFailedLoadKeepsThePreviousTableAndEmptiesThePreview) {
    load(raw_workbook());
    tick(app_.check_vars_group, "code");
    const std::string number_heading = path("numero.xlsx");
    write_workbook(number_heading, table_of({"code", 12}, {{"A", 1}}));
    const std::string broken = path("rotto.xlsx");
    std::ofstream(broken) << "x";
    for (const std::string& file : {number_heading, broken}) {
        focus_inside();
        load(file);
        EXPECT_EQ(scripted_.shown().back().kind, DialogKind::Error);
        EXPECT_EQ(scripted_.shown().back().title, "Errore");
        EXPECT_THAT(scripted_.shown().back().text,
                    ::testing::StartsWith("Impossibile leggere il file:\n"));
        EXPECT_TRUE(preview().empty());
        EXPECT_TRUE(focus_forced_back());
        EXPECT_EQ(app_.file_label->text(), QStringLiteral("File caricato: grezzo.xlsx"));
        ASSERT_TRUE(app_.df);
        EXPECT_EQ(app_.df->name_text(0), "code");
        EXPECT_EQ(app_.check_vars_group.size(), 5u);
        EXPECT_TRUE(app_.check_vars_group[0].second->isChecked());
    }
    EXPECT_THAT(scripted_.shown()[2].text, ::testing::HasSubstr("non è un testo: 12"));
}

// The demo's two halves, a workbook and a CSV picked together, aggregate to what the whole
// demo aggregates to; the label names the set, and the result is never saved over one of it.
TEST_F(ExcelGrouperAppTest, ASetOfFilesAggregatesAsOneFileHoldingAllRows) {
    const test::DemoHalves demo = test::write_demo_halves(dir_);
    const auto aggregate = [this](ExcelGrouperApp& app, const std::vector<std::string>& files,
                                  const std::string& out) {
        scripted_.answer_files(files);
        app.load_excel();
        for (const char* name : {"code", "drug_id", "dos"})
            for (const auto& [n, box] : app.check_vars_group)
                box->setChecked(box->isChecked() || n == name);
        for (const char* name : {"ddn", "sex"})
            for (const auto& [n, box] : app.check_vars_max)
                box->setChecked(box->isChecked() || n == name);
        app.sum_var->setCurrentIndex(app.sum_var->findText(QStringLiteral("mg")));
        scripted_.answer_file(out);
        app.process_data();
        EXPECT_EQ(scripted_.shown().back().kind, DialogKind::Information) << out;
    };
    QWidget whole_window;
    ExcelGrouperApp whole(&whole_window);
    aggregate(whole, {demo.whole}, path("intero.xlsx"));
    aggregate(app_, {demo.second, demo.first}, path("insieme.xlsx"));

    EXPECT_EQ(app_.file_label->text(), QStringLiteral("File caricato: 1_gennaio.xlsx + 1 file"));
    EXPECT_THAT(app_.loaded_paths, ElementsAre(demo.first, demo.second));
    const Table written = read_workbook(path("insieme.xlsx"));
    EXPECT_GT(written.row_count(), 1000u);
    EXPECT_EQ(describe(written), describe(read_workbook(path("intero.xlsx"))));
    EXPECT_EQ(preview(), whole.text_preview->toPlainText().toStdString());

    const auto bytes = [](const std::string& file) {
        std::ostringstream text;
        text << std::ifstream(file, std::ios::binary).rdbuf();
        return text.str();
    };
    const std::string before = bytes(demo.second);
    for (const std::string& source : demo.set()) {
        scripted_.answer_file(source);
        app_.process_data();
        EXPECT_THAT(scripted_.shown().back(), WasShown(DialogKind::Error, "Errore di Elaborazione",
                                                       output_is_source_text(source)));
    }
    EXPECT_EQ(bytes(demo.second), before);
}

TEST_F(ExcelGrouperAppTest, WideningTheWindowWidensBothFrames) {
    load(raw_workbook());
    window_.resize(600, window_.height());
    QApplication::processEvents();
    const int narrow = app_.frame_group->width();
    window_.resize(1000, window_.height());
    QApplication::processEvents();
    EXPECT_GT(app_.frame_group->width(), narrow + 150);
    EXPECT_NEAR(app_.frame_group->width(), app_.frame_max->width(), 2);
}

TEST(AggregatorLauncher, TheSidebarButtonOpensAnEmptyAggregator) {
    const std::vector<LauncherEntry> entries = launcher_entries();
    ASSERT_EQ(entries[0].button_text, "⚙ Aggregatore (trelbaV6)");
    ASSERT_TRUE(entries[0].factory);
    QWidget main_window;
    SuiteState state;
    state.LOADED_FILE_PATHS = {"/dati/lavoro.xlsx"};
    QWidget* tool = open_app(&main_window, state, entries[0].factory, entries[0].window_title,
                             entries[0].use_universal_file);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("Excel Aggregator"));
    const auto* app = tool->findChild<ExcelGrouperApp*>();
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(app->df);
    // Built on a window already shown, it still takes the size its content asks for.
    EXPECT_GE(tool->width(), width_in_chars(app->text_preview, 80));
    EXPECT_GE(tool->height(), app->scroll_canvas->height() + app->text_preview->minimumHeight());
}

}  // namespace
}  // namespace rwd
