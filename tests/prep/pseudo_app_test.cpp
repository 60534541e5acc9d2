#include "prep/pseudo_app.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "common/data/same_file.h"
#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "common/ui/dialogs_fixture.h"
#include "common/ui/whole_on_screen.h"
#include "suite/launcher.h"
#include "suite/suite_state.h"
#include "table_literal.h"
#include "xlsx_styles.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using Rows = std::vector<std::vector<std::string>>;

std::string role_of(const QWidget* widget) {
    return widget->property("rwdRole").toString().toStdString();
}

const std::string kNoCode = "Nessun file caricato o colonna 'code' mancante.";
const std::string kDone = "Trasformazione completata. Pronto per l'export.";

class PseudoAppTest : public DialogsTest {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("rwd_pseudo_" + std::to_string(::getpid()) + "_" +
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

    // Twelve rows over the codes A, B, A, missing, C, ... so both previews are cut.
    std::string patients(const std::string& name = "pazienti.xlsx") {
        std::vector<std::vector<Cell>> rows;
        const std::vector<Cell> codes{"A", "B", "A", Cell(), "C", "D"};
        for (int r = 0; r < 12; ++r)
            rows.push_back({Cell(r), codes[static_cast<std::size_t>(r) % codes.size()]});
        const std::string file = path(name);
        write_workbook(file, table_of({"id", "code"}, rows));
        return file;
    }

    void load(std::optional<std::string> file) {
        scripted_.answer_file(std::move(file));
        button("📂 Scegli File Excel")->click();
    }
    void transform() { app_.btn_process->click(); }

    QPushButton* button(const char* text) {
        for (QPushButton* b : window_.findChildren<QPushButton*>()) {
            if (b->text() == QString::fromUtf8(text))
                return b;
        }
        ADD_FAILURE() << "no button " << text;
        return nullptr;
    }

    // Focus on a widget of the parameters row that the mode shows.
    void focus_inside() {
        QWidget* inside = app_.entry_start->isVisible() ? static_cast<QWidget*>(app_.entry_start)
                                                        : app_.chk_dictionary;
        inside->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), inside);
    }
    bool focus_forced_back() const { return QApplication::focusWidget() == &window_; }

    // The preview table: headings, then the rows.
    Rows preview() const {
        Rows rows(1);
        const QTreeWidgetItem* header = app_.preview_tree->headerItem();
        for (int c = 0; c < app_.preview_tree->columnCount(); ++c)
            rows[0].push_back(header->text(c).toStdString());
        for (int r = 0; r < app_.preview_tree->topLevelItemCount(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < app_.preview_tree->columnCount(); ++c)
                rows.back().push_back(app_.preview_tree->topLevelItem(r)->text(c).toStdString());
        }
        return rows;
    }

    fs::path dir_;
    QWidget window_;
    PseudoApp app_{&window_};
};

TEST_F(PseudoAppTest, StartsEmptyWithOnlyTheLoadReachable) {
    expect_whole_on_screen(window_);
    EXPECT_EQ(app_.lbl_file->text(), QStringLiteral("Nessun file caricato"));
    EXPECT_EQ(app_.lbl_file->property("rwdInverse").toBool(), true);
    EXPECT_EQ(role_of(app_.lbl_file), "light");
    EXPECT_EQ(app_.entry_start->text(), QStringLiteral("1000"));
    EXPECT_EQ(app_.param_frame->title(), QStringLiteral("Parametri"));
    EXPECT_EQ(role_of(app_.param_frame), "info");
    EXPECT_TRUE(app_.btn_process->isHidden());
    EXPECT_TRUE(app_.btn_export->isHidden());
    EXPECT_EQ(app_.btn_process->text(), QStringLiteral("⚙️ Esegui Trasformazione"));
    EXPECT_EQ(app_.btn_export->text(), QStringLiteral("💾 Esporta Excel (Dati + Dizionario)"));
    EXPECT_EQ(app_.preview_tree->columnCount(), 0);
    EXPECT_EQ(app_.preview_tree->topLevelItemCount(), 0);
    EXPECT_FALSE(app_.preview_tree->rootIsDecorated());
    EXPECT_FALSE(app_.df);
    EXPECT_FALSE(app_.df_dict);
}

TEST_F(PseudoAppTest, LoadPreviewsFiveRowsTransformTenAndExportBothSheets) {
    focus_inside();
    load(patients());
    ASSERT_THAT(scripted_.shown(),
                ElementsAre(WasShown(DialogKind::OpenFile, "Seleziona il file Excel")));
    EXPECT_EQ(scripted_.shown()[0].filters,
              "Excel o CSV (*.xlsx *.xls *.csv *.txt);;Excel Files (*.xlsx *.xls);;File CSV o TXT "
              "(*.csv *.txt)");
    EXPECT_EQ(app_.lbl_file->text(), QStringLiteral("pazienti.xlsx"));
    EXPECT_TRUE(focus_forced_back());
    EXPECT_FALSE(app_.btn_process->isHidden());
    EXPECT_TRUE(app_.btn_export->isHidden());
    EXPECT_EQ(preview(),
              (Rows{{"id", "code"}, {"0", "A"}, {"1", "B"}, {"2", "A"}, {"3", ""}, {"4", "C"}}));

    focus_inside();
    transform();
    EXPECT_THAT(scripted_.shown().back(), WasShown(DialogKind::Information, "OK", kDone));
    EXPECT_TRUE(focus_forced_back());
    EXPECT_FALSE(app_.btn_export->isHidden());
    const Rows shown = preview();
    ASSERT_EQ(shown.size(), 11u);
    EXPECT_EQ(shown[1], (std::vector<std::string>{"0", "X1000Y"}));
    EXPECT_EQ(shown[4], (std::vector<std::string>{"3", ""}));
    EXPECT_EQ(shown[6], (std::vector<std::string>{"5", "X1003Y"}));
    ASSERT_TRUE(app_.df_dict);
    EXPECT_EQ(app_.df_dict->row_count(), 4u);

    const std::string out = path("uscita");
    scripted_.answer_file(out);
    focus_inside();
    app_.btn_export->click();
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Information, "Completato", "File salvato: " + out + ".xlsx"));
    EXPECT_EQ(scripted_.shown()[2].kind, DialogKind::SaveFile);
    EXPECT_EQ(scripted_.shown()[2].filters, "Excel Files (*.xlsx);;CSV (*.csv)");
    EXPECT_TRUE(focus_forced_back());
    const Table written = read_workbook(out + ".xlsx");
    EXPECT_EQ(describe(written), describe(*app_.df));
    EXPECT_FALSE(app_.btn_export->isHidden()) << "an export leaves the state as it was";
}

TEST_F(PseudoAppTest, RefusedTransformsWarnAndChangeNothing) {
    focus_inside();
    app_.process_codes();
    EXPECT_THAT(scripted_.shown(),
                ElementsAre(WasShown(DialogKind::Warning, "Attenzione", kNoCode)));

    const std::string upper = path("maiuscolo.xlsx");
    write_workbook(upper, table_of({"Code", "CODE"}, {{"A", "B"}}));
    load(upper);
    focus_inside();
    transform();
    EXPECT_THAT(scripted_.shown().back(), WasShown(DialogKind::Warning, "Attenzione", kNoCode));
    EXPECT_FALSE(focus_forced_back());

    load(patients());
    app_.entry_start->setText(QStringLiteral("12.5"));
    focus_inside();
    transform();
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Warning, "Errore", "Inserire un numero iniziale valido."));
    EXPECT_FALSE(focus_forced_back());
    EXPECT_EQ(app_.df->cell(0, 1), Cell("A"));
    EXPECT_FALSE(app_.df_dict);
    EXPECT_TRUE(app_.btn_export->isHidden());
}

TEST_F(PseudoAppTest, ALoadAfterATransformHidesTheExportAndKeepsTheDictionary) {
    load(patients());
    transform();
    load(patients("altro.xlsx"));
    EXPECT_TRUE(app_.btn_export->isHidden());
    EXPECT_FALSE(app_.btn_process->isHidden());
    EXPECT_EQ(app_.lbl_file->text(), QStringLiteral("altro.xlsx"));
    EXPECT_EQ(app_.df->cell(0, 1), Cell("A"));
    EXPECT_TRUE(app_.df_dict);

    // A second transform with the same start maps the new codes to themselves.
    app_.entry_start->setText(QStringLiteral(" -2 "));
    transform();
    transform();
    EXPECT_EQ(describe(*app_.df_dict), (Rows{{"code_originale", "code_trasformato"},
                                             {"t:X-2Y", "t:X-2Y"},
                                             {"t:X-1Y", "t:X-1Y"},
                                             {"t:X0Y", "t:X0Y"},
                                             {"t:X1Y", "t:X1Y"}}));
}

TEST_F(PseudoAppTest, AFailedLoadOrExportChangesNothingButTheFocus) {
    load(patients());
    transform();
    const Rows before = preview();
    focus_inside();
    load(path("assente.xlsx"));
    EXPECT_EQ(scripted_.shown().back().kind, DialogKind::Error);
    EXPECT_EQ(scripted_.shown().back().title, "Errore");
    EXPECT_THAT(scripted_.shown().back().text,
                ::testing::StartsWith("Impossibile leggere il file.\n"));
    EXPECT_TRUE(focus_forced_back());
    EXPECT_EQ(preview(), before);
    EXPECT_EQ(app_.lbl_file->text(), QStringLiteral("pazienti.xlsx"));
    EXPECT_FALSE(app_.btn_export->isHidden());

    scripted_.answer_file(path("manca/uscita.xlsx"));
    focus_inside();
    app_.btn_export->click();
    EXPECT_EQ(scripted_.shown().back().kind, DialogKind::Error);
    EXPECT_EQ(scripted_.shown().back().title, "Errore Salvataggio");
    EXPECT_TRUE(focus_forced_back());

    // A cancelled dialog leaves even the focus alone.
    focus_inside();
    scripted_.answer_file(std::nullopt);
    app_.btn_export->click();
    load(std::nullopt);
    EXPECT_FALSE(focus_forced_back());
    EXPECT_EQ(app_.df->cell(0, 1), Cell("X1000Y"));
}

TEST_F(PseudoAppTest, TheExportNeverReplacesTheLoadedWorkbook) {
    const std::string loaded = patients();
    fs::create_hard_link(loaded, path("copia.xlsx"));
    load(loaded);
    transform();
    std::ifstream in(loaded, std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(in), {}};
    for (const std::string& chosen : {loaded, path("copia.xlsx")}) {
        focus_inside();
        scripted_.answer_file(chosen);
        app_.btn_export->click();
        EXPECT_EQ(scripted_.shown().back().kind, DialogKind::Error) << chosen;
        EXPECT_EQ(scripted_.shown().back().title, "Errore Salvataggio");
        EXPECT_EQ(scripted_.shown().back().text, output_is_source_text(loaded));
        EXPECT_TRUE(focus_forced_back());
    }
    std::ifstream after(loaded, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), before);

    scripted_.answer_file(path("uscita.xlsx"));
    app_.btn_export->click();
    EXPECT_EQ(scripted_.shown().back().kind, DialogKind::Information);
    EXPECT_EQ(read_workbook(path("uscita.xlsx")).column(1).text(0), "X1000Y");
}

// Monthly extracts picked together are read as one table, named by the first and a count;
// the export replaces none of them, and a set with a file that fails changes nothing.
TEST_F(PseudoAppTest, ASetOfFilesIsOneTableThatTheExportNeverReplacesAPartOf) {
    const std::string january = patients("gennaio.xlsx");
    const std::string february = path("febbraio.csv");
    std::ofstream(february) << "code;id\nB;12\nE;13\n";
    scripted_.answer_files({february, january});
    button("📂 Scegli File Excel")->click();
    EXPECT_TRUE(scripted_.shown().back().several);
    EXPECT_EQ(app_.lbl_file->text(), QStringLiteral("febbraio.csv + 1 file"));
    ASSERT_TRUE(app_.df);
    EXPECT_EQ(app_.df->row_count(), 14u);
    // In name order: February's rows first.
    EXPECT_EQ(describe(app_.df->column("code"))[1], "t:E");
    EXPECT_EQ(describe(app_.df->column("id"))[2], "i:0");
    transform();
    const Rows transformed = preview();

    std::ifstream in(february, std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(in), {}};
    for (const std::string& chosen : {january, february}) {
        scripted_.answer_file(chosen);
        app_.btn_export->click();
        EXPECT_THAT(scripted_.shown().back(), WasShown(DialogKind::Error, "Errore Salvataggio",
                                                       output_is_source_text(chosen)));
    }
    std::ifstream after(february, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), before);

    const std::string stray = path("listino.csv");
    std::ofstream(stray) << "farmaco;prezzo\nDRUG_A;12,5\n";
    scripted_.answer_files({january, stray});
    button("📂 Scegli File Excel")->click();
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Error, "Errore",
                         "Impossibile leggere il file.\nlistino.csv non ha nessuna colonna in "
                         "comune con il primo file: non è un estratto della stessa coorte"));
    EXPECT_EQ(app_.lbl_file->text(), QStringLiteral("febbraio.csv + 1 file"));
    EXPECT_EQ(app_.df->row_count(), 14u);
    EXPECT_EQ(preview(), transformed);
    EXPECT_FALSE(app_.btn_export->isHidden());
}

TEST_F(PseudoAppTest, CtrlOLoadsAndCtrlSExportsOnceThereIsAnExport) {
    scripted_.answer_file(patients());
    QTest::keyClick(&window_, Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(app_.btn_process->isHidden()) << "loaded";
    QTest::keyClick(&window_, Qt::Key_S, Qt::ControlModifier);  // no export yet: nothing
    ASSERT_EQ(scripted_.shown().size(), 1u);
    transform();
    const std::string out = path("esportato.xlsx");
    scripted_.answer_file(out);
    QTest::keyClick(&window_, Qt::Key_S, Qt::ControlModifier);
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Information, "Completato", "File salvato: " + out));
}

TEST_F(PseudoAppTest, TheWindowWidensToShowEveryPreviewColumn) {
    std::vector<Cell> names{"code"};
    std::vector<Cell> row{"A"};
    for (int c = 1; c < 12; ++c) {
        names.push_back(fmt::format("colonna_di_prova_numero_{}", c));
        row.push_back(c);
    }
    const std::string wide = path("larga.xlsx");
    write_workbook(wide, table_of(names, {row}));
    const int before = window_.width();
    load(wide);
    EXPECT_EQ(app_.preview_tree->columnCount(), 12);
    EXPECT_GT(window_.width(), before);
    // As wide as the columns ask, or the whole screen, frame included.
    EXPECT_GE(window_.frameGeometry().width(),
              std::min(app_.preview_tree->header()->length(),
                       window_.screen()->availableGeometry().width()));
}

TEST_F(PseudoAppTest, TheSidebarButtonOpensItEmptyWithoutTheWorkingFile) {
    const std::vector<LauncherEntry> entries = launcher_entries();
    ASSERT_EQ(entries[1].button_text, "👤 Pseudoanonimizza");
    ASSERT_TRUE(entries[1].factory);
    EXPECT_FALSE(entries[1].use_universal_file);
    QWidget main_window;
    SuiteState state;
    state.LOADED_FILE_PATHS = {patients()};
    QWidget* tool = open_app(&main_window, state, entries[1].factory, entries[1].window_title,
                             entries[1].use_universal_file);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("Pseudoanonimizzazione"));
    const auto* app = tool->findChild<PseudoApp*>();
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(app->df);
    EXPECT_GE(tool->height(), app->preview_tree->minimumHeight());
}

const std::string kCountingKey =
    "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f\n";

class KeyedPseudoAppTest : public PseudoAppTest {
  protected:
    std::string key_file(const std::string& name, const std::string& content = kCountingKey,
                         mode_t mode = 0600) {
        const std::string file = path(name);
        std::ofstream(file) << content;
        ::chmod(file.c_str(), mode);
        return file;
    }
    void choose(std::optional<std::string> file) {
        scripted_.answer_file(std::move(file));
        app_.btn_choose_key->click();
    }
    bool visible(const QWidget* widget) const { return widget->isVisibleTo(&window_); }
};

TEST_F(KeyedPseudoAppTest, TheModeSwitchTradesTheStartEntryForTheKeyRow) {
    EXPECT_TRUE(app_.radio_sequential->isChecked());
    EXPECT_FALSE(app_.radio_keyed->isChecked());
    EXPECT_EQ(app_.radio_sequential->text(), QStringLiteral("Progressivo"));
    EXPECT_EQ(app_.radio_keyed->text(), QStringLiteral("Con chiave"));
    // The sequential layout as it has always been: the start row, no key widgets.
    EXPECT_TRUE(visible(app_.lbl_start));
    EXPECT_EQ(app_.lbl_start->text(), QStringLiteral("Numero progressivo iniziale:"));
    EXPECT_TRUE(visible(app_.entry_start));
    EXPECT_FALSE(visible(app_.key_frame));

    app_.radio_keyed->click();
    EXPECT_FALSE(visible(app_.lbl_start));
    EXPECT_FALSE(visible(app_.entry_start));
    EXPECT_TRUE(visible(app_.key_frame));
    EXPECT_EQ(app_.lbl_key->text(), QStringLiteral("Nessuna chiave"));
    EXPECT_EQ(app_.btn_choose_key->text(), QStringLiteral("🔑 Scegli chiave…"));
    EXPECT_EQ(app_.btn_new_key->text(), QStringLiteral("🔑 Nuova chiave…"));
    EXPECT_EQ(app_.chk_dictionary->text(), QStringLiteral("Salva anche il dizionario"));
    EXPECT_FALSE(app_.chk_dictionary->isChecked());

    app_.radio_sequential->click();
    EXPECT_TRUE(visible(app_.lbl_start));
    EXPECT_TRUE(visible(app_.entry_start));
    EXPECT_FALSE(visible(app_.key_frame));
}

TEST_F(KeyedPseudoAppTest, AKeyedTransformNeedsATableThenAKey) {
    app_.radio_keyed->click();
    focus_inside();
    app_.process_codes();
    EXPECT_THAT(scripted_.shown(),
                ElementsAre(WasShown(DialogKind::Warning, "Attenzione", kNoCode)));
    load(patients());
    focus_inside();
    transform();
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Warning, "Attenzione", "Scegliere un file chiave."));
    EXPECT_FALSE(focus_forced_back());
    EXPECT_EQ(app_.df->cell(0, 1), Cell("A"));
    EXPECT_TRUE(app_.btn_export->isHidden());
}

TEST_F(KeyedPseudoAppTest, ChoosingAKeyShowsItsFingerprintAndWarnsWhenOthersCanReadIt) {
    app_.radio_keyed->click();
    focus_inside();
    choose(key_file("aperta.key", kCountingKey, 0644));
    EXPECT_EQ(scripted_.shown()[0].kind, DialogKind::OpenFile);
    EXPECT_EQ(scripted_.shown()[0].title, "Seleziona il file chiave");
    EXPECT_THAT(scripted_.shown().back(), WasShown(DialogKind::Warning, "Attenzione",
                                                   "Il file chiave è leggibile da altri utenti."));
    EXPECT_EQ(app_.lbl_key->text(), QStringLiteral("aperta.key · impronta 630dcd29"));
    EXPECT_TRUE(focus_forced_back());

    const std::size_t boxes = scripted_.shown().size();
    choose(key_file("privata.key"));
    EXPECT_EQ(scripted_.shown().size(), boxes + 1) << "a private key needs no warning";

    choose(key_file("rotta.key", "0123"));
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Error, "Errore",
                         "File chiave non valido: servono 64 cifre esadecimali."));
    EXPECT_EQ(app_.lbl_key->text(), QStringLiteral("privata.key · impronta 630dcd29"));
    EXPECT_EQ(app_.key_path, path("privata.key"));
}

TEST_F(KeyedPseudoAppTest, ANewKeyIsPrivateChosenAndNeverWrittenOverAFile) {
    app_.radio_keyed->click();
    scripted_.answer_file(path("nuova"));
    app_.btn_new_key->click();
    EXPECT_EQ(scripted_.shown()[0].kind, DialogKind::SaveFile);
    const std::string created = path("nuova.key");
    ASSERT_EQ(app_.key_path, created);
    struct stat status {};
    ASSERT_EQ(::stat(created.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Information, "Chiave creata",
                         created + "\nimpronta " + app_.key_fp +
                             "\n\nConservarla lontano dai dati e farne una copia."));
    EXPECT_EQ(app_.lbl_key->text(), QString::fromStdString("nuova.key · impronta " + app_.key_fp));

    const std::string other = key_file("altra.key");
    scripted_.answer_file(other);
    app_.btn_new_key->click();
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Error, "Errore", "Il file esiste già: " + other));
    EXPECT_EQ(app_.key_path, created);
}

TEST_F(KeyedPseudoAppTest, TransformsWithTheKeyAndExportsTheChosenSheets) {
    load(patients());
    app_.radio_keyed->click();
    choose(key_file("chiave.key"));
    focus_inside();
    transform();
    EXPECT_THAT(scripted_.shown().back(), WasShown(DialogKind::Information, "OK", kDone));
    EXPECT_TRUE(focus_forced_back());
    EXPECT_EQ(preview()[1], (std::vector<std::string>{"0", "P54B883732A23288FD06D"}));
    EXPECT_EQ(app_.df_dict->row_count(), 4u);
    EXPECT_FALSE(app_.btn_export->isHidden());
    EXPECT_EQ(app_.btn_export->text(), QStringLiteral("💾 Esporta Excel (Dati)"));
    app_.chk_dictionary->click();
    EXPECT_EQ(app_.btn_export->text(), QStringLiteral("💾 Esporta Excel (Dati + Dizionario)"));
    EXPECT_FALSE(app_.btn_export->isHidden()) << "the check box keeps the export";

    const std::string both = path("con.xlsx");
    scripted_.answer_file(both);
    app_.btn_export->click();
    EXPECT_THAT(scripted_.shown().back(),
                WasShown(DialogKind::Information, "Completato", "File salvato: " + both));
    EXPECT_THAT(test::sheet_names(both), ElementsAre("Dati", "Info_chiave", "Dizionario_code"));
    EXPECT_EQ(describe(read_workbook(both)), describe(*app_.df));

    app_.chk_dictionary->click();
    const std::string data_only = path("senza.xlsx");
    scripted_.answer_file(data_only);
    app_.btn_export->click();
    EXPECT_THAT(test::sheet_names(data_only), ElementsAre("Dati", "Info_chiave"));

    scripted_.answer_file(path("chiave.key"));
    focus_inside();
    app_.btn_export->click();
    EXPECT_THAT(scripted_.shown().back(), WasShown(DialogKind::Error, "Errore Salvataggio",
                                                   "Il file scelto è il file chiave."));
    EXPECT_TRUE(focus_forced_back());
    std::ifstream in(path("chiave.key"));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              kCountingKey);
}

TEST_F(KeyedPseudoAppTest, AChangeOfKeyHidesTheExportUntilTheNextTransformAModeSwitchDoesNot) {
    load(patients());
    app_.radio_keyed->click();
    choose(key_file("chiave.key"));
    transform();
    ASSERT_FALSE(app_.btn_export->isHidden());
    choose(key_file("altra.key"));
    EXPECT_TRUE(app_.btn_export->isHidden());
    transform();
    ASSERT_FALSE(app_.btn_export->isHidden());
    // The export writes what the last transform made, whichever mode is shown.
    app_.radio_sequential->click();
    EXPECT_FALSE(app_.btn_export->isHidden());
    EXPECT_EQ(app_.btn_export->text(), QStringLiteral("💾 Esporta Excel (Dati)"));

    // Back in the sequential mode, its export is the one it always was.
    transform();
    EXPECT_EQ(app_.btn_export->text(), QStringLiteral("💾 Esporta Excel (Dati + Dizionario)"));
    const std::string out = path("progressivo.xlsx");
    scripted_.answer_file(out);
    app_.btn_export->click();
    EXPECT_THAT(test::sheet_names(out), ElementsAre("Dati", "Dizionario_code"));
    EXPECT_EQ(app_.df->cell(0, 1), Cell("X1000Y"));
}

TEST_F(KeyedPseudoAppTest, NothingMovesUnderThePointerAndPseudonymsReadWhole) {
    load(patients());
    QApplication::processEvents();
    const auto place = [this](const QWidget* widget) {
        return QRect(widget->mapTo(&window_, QPoint(0, 0)), widget->size());
    };
    const QRect process = place(app_.btn_process);
    const QRect preview = place(app_.preview_tree);
    app_.radio_keyed->click();
    QApplication::processEvents();
    const QRect new_key = place(app_.btn_new_key);
    const QRect dictionary = place(app_.chk_dictionary);
    EXPECT_EQ(place(app_.btn_process), process) << "a mode switch";

    choose(key_file("una-chiave-dal-nome-molto-lungo-per-questo-studio.key"));
    QApplication::processEvents();
    EXPECT_EQ(place(app_.btn_new_key), new_key) << "a chosen key";
    EXPECT_EQ(place(app_.chk_dictionary), dictionary);
    EXPECT_EQ(app_.lbl_key->toolTip().toStdString(),
              "una-chiave-dal-nome-molto-lungo-per-questo-studio.key · impronta 630dcd29");
    EXPECT_TRUE(app_.lbl_key->text().contains(QStringLiteral("…")));
    EXPECT_LE(app_.lbl_key->fontMetrics().horizontalAdvance(app_.lbl_key->text()),
              app_.lbl_key->contentsRect().width());

    transform();
    QApplication::processEvents();
    EXPECT_EQ(place(app_.preview_tree), preview) << "the export shown";
    // Every pseudonym whole in its column, and whole again in its tool tip.
    const int code = 1;
    const QTreeWidgetItem* first = app_.preview_tree->topLevelItem(0);
    EXPECT_EQ(first->text(code), QStringLiteral("P54B883732A23288FD06D"));
    EXPECT_EQ(first->toolTip(code), first->text(code));
    EXPECT_GE(app_.preview_tree->columnWidth(code),
              app_.preview_tree->fontMetrics().horizontalAdvance(first->text(code)));
}

TEST_F(KeyedPseudoAppTest, AKeyThatBecameUnreadableFailsTheTransformAndChangesNothing) {
    load(patients());
    app_.radio_keyed->click();
    choose(key_file("chiave.key"));
    fs::remove(path("chiave.key"));
    focus_inside();
    transform();
    EXPECT_THAT(
        scripted_.shown().back(),
        WasShown(DialogKind::Error, "Errore",
                 "Impossibile leggere la chiave.\nfile non trovato: " + path("chiave.key")));
    EXPECT_TRUE(focus_forced_back());
    EXPECT_EQ(app_.df->cell(0, 1), Cell("A"));
    EXPECT_TRUE(app_.btn_export->isHidden());
}

}  // namespace
}  // namespace rwd
