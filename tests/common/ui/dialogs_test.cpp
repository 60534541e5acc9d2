#include "common/ui/dialogs.h"

#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "common/ui/confirm_dialog.h"
#include "common/ui/dialogs_fixture.h"
#include "common/ui/last_folders.h"
#include "common/ui/qt_dialogs.h"

namespace rwd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(DialogsTest, BoxesAreRecordedInOrderWithTheirParent) {
    QWidget window;
    dialogs().warning(&window, "Attenzione", "Devi prima caricare un file Excel.");
    dialogs().error(nullptr, "Errore", "Impossibile leggere il file:\nrotto");
    dialogs().information(&window, "Successo", "File salvato correttamente:\n/tmp/a.xlsx");

    EXPECT_THAT(
        scripted_.shown(),
        ElementsAre(
            WasShown(DialogKind::Warning, "Attenzione", "Devi prima caricare un file Excel."),
            WasShown(DialogKind::Error, "Errore", "Impossibile leggere il file:\nrotto"),
            WasShown(DialogKind::Information, "Successo",
                     "File salvato correttamente:\n/tmp/a.xlsx")));
    EXPECT_EQ(scripted_.shown()[0].parent, &window);
    EXPECT_EQ(scripted_.shown()[1].parent, nullptr);
}

TEST_F(DialogsTest, FileDialogsTakeQueuedAnswersInOrder) {
    scripted_.answer_file("/dati/ingresso.xlsx");
    scripted_.answer_file(std::nullopt);
    scripted_.answer_file("/dati/uscita");
    scripted_.answer_file("/dati/uscita.csv");
    const std::vector<FileFilter> excel{{"Excel files", "*.xlsx *.xls"}};

    EXPECT_EQ(dialogs().open_file(nullptr, "", excel), "/dati/ingresso.xlsx");
    EXPECT_EQ(dialogs().open_file(nullptr, "", excel), std::nullopt);
    EXPECT_EQ(dialogs().save_file(nullptr, "Salva", {{"Excel files", "*.xlsx"}}, ".xlsx", "dati"),
              "/dati/uscita.xlsx");
    EXPECT_EQ(dialogs().save_file(nullptr, "Salva", {{"Excel files", "*.xlsx"}}),
              "/dati/uscita.csv");

    const auto& shown = scripted_.shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_THAT(shown[0], WasShown(DialogKind::OpenFile, ""));
    EXPECT_EQ(shown[0].filters, "Excel files (*.xlsx *.xls)");
    EXPECT_THAT(shown[2], WasShown(DialogKind::SaveFile, "Salva"));
    EXPECT_EQ(shown[2].filters, "Excel files (*.xlsx)");
    EXPECT_EQ(shown[2].initial, "dati");
}

TEST_F(DialogsTest, IntegerPromptAsksAgainUntilValid) {
    scripted_.answer_prompt("abc");
    scripted_.answer_prompt("-1");
    scripted_.answer_prompt(" 4 ");
    QWidget window;

    EXPECT_EQ(dialogs().ask_integer(&window, "Gap TTD", "Inserisci gapTTD in giorni:", 0), 4);

    const auto& shown = scripted_.shown();
    EXPECT_THAT(
        shown,
        ElementsAre(
            WasShown(DialogKind::Integer, "Gap TTD", "Inserisci gapTTD in giorni:"),
            WasShown(DialogKind::Warning, "Valore non valido", "Non è un numero intero.\nRiprova."),
            WasShown(DialogKind::Integer, "Gap TTD", "Inserisci gapTTD in giorni:"),
            WasShown(DialogKind::Warning, "Valore troppo piccolo",
                     "Il valore minimo consentito è 0.\nRiprova."),
            WasShown(DialogKind::Integer, "Gap TTD", "Inserisci gapTTD in giorni:")));
    // Each new showing starts from what the user typed before.
    EXPECT_EQ(shown[0].initial, "");
    EXPECT_EQ(shown[2].initial, "abc");
    EXPECT_EQ(shown[4].initial, "-1");
    for (const auto& s : shown)
        EXPECT_EQ(s.parent, &window);
}

TEST_F(DialogsTest, CancelAfterARefusalEndsThePrompt) {
    scripted_.answer_prompt("2.5");
    scripted_.answer_prompt(std::nullopt);

    EXPECT_EQ(dialogs().ask_integer(nullptr, "Imposta soglia", "Valore:", 1, 30), std::nullopt);
    ASSERT_EQ(scripted_.shown().size(), 3u);
    EXPECT_EQ(scripted_.shown()[0].initial, "30");
}

TEST_F(DialogsTest, RealPromptShowsPresetAndRefusesBelowMinimum) {
    scripted_.answer_prompt("28");
    scripted_.answer_prompt("-3");
    scripted_.answer_prompt("28.5");

    EXPECT_EQ(dialogs().ask_real(nullptr, "Lunghezza ciclo", "Giorni:", 0, 28.0), 28.0);
    EXPECT_EQ(dialogs().ask_real(nullptr, "Lunghezza ciclo", "Giorni:", 0, 30.25), 28.5);

    const auto& shown = scripted_.shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_THAT(shown[0], WasShown(DialogKind::Real, "Lunghezza ciclo", "Giorni:"));
    EXPECT_EQ(shown[0].initial, "28");
    EXPECT_EQ(shown[1].initial, "30.25");
    EXPECT_THAT(shown[2], WasShown(DialogKind::Warning, "Valore troppo piccolo",
                                   "Il valore minimo consentito è 0.\nRiprova."));
}

TEST_F(DialogsTest, QuestionsTakeQueuedAnswers) {
    QWidget window;
    scripted_.answer_question(true);
    scripted_.answer_question(false);
    scripted_.answer_question(std::nullopt);
    for (const std::optional<bool> expected :
         {std::optional(true), std::optional(false), std::optional<bool>()})
        EXPECT_EQ(dialogs().ask_yes_no(&window, "Per farmaco", "Calcolare?"), expected);
    ASSERT_EQ(scripted_.shown().size(), 3u);
    EXPECT_THAT(scripted_.shown()[0], WasShown(DialogKind::Question, "Per farmaco", "Calcolare?"));
    EXPECT_EQ(scripted_.shown()[0].parent, &window);
}

TEST_F(DialogsTest, FileDialogsOpenWhereTheirKindOfFileWasLastChosen) {
    const std::vector<FileFilter> excel = {{"Excel files", "*.xlsx *.xls"}};
    const std::vector<FileFilter> keys = {{"File chiave", "*.key"}, {"Tutti i file", "*"}};
    scripted_.answer_file("/dati/studio/a.xlsx");
    scripted_.answer_file(std::nullopt);
    scripted_.answer_file("/dati/chiavi/k.key");
    scripted_.answer_file("/esiti/b");
    scripted_.answer_file("/esiti/c.xlsx");
    dialogs().open_file(nullptr, "", excel);
    dialogs().open_file(nullptr, "", excel);  // cancelled: remembers nothing
    dialogs().open_file(nullptr, "", keys);
    EXPECT_EQ(dialogs().save_file(nullptr, "", {{"Excel files", "*.xlsx"}}), "/esiti/b.xlsx");
    dialogs().open_file(nullptr, "", excel);
    const auto& shown = scripted_.shown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].folder, "") << "nothing chosen yet: the working folder";
    EXPECT_EQ(shown[1].folder, "/dati/studio");
    EXPECT_EQ(shown[2].folder, "") << "a key file is another kind";
    EXPECT_EQ(shown[3].folder, "/dati/studio") << "opened and saved workbooks are one kind";
    EXPECT_EQ(shown[4].folder, "/esiti");
    EXPECT_EQ(scripted_.folders().at("key"), "/dati/chiavi");
}

TEST_F(DialogsTest, SeveralFilesComeInNameOrderAndTheirFolderIsRemembered) {
    const std::vector<FileFilter> excel = {{"Excel files", "*.xlsx *.xls"}};
    scripted_.answer_files({"/dati/mesi/2_febbraio.csv", "/dati/mesi/1_gennaio.xlsx"});
    scripted_.answer_files({});
    scripted_.answer_file("/dati/mesi/3_marzo.xlsx");

    EXPECT_THAT(dialogs().open_files(nullptr, "Apri", excel),
                ElementsAre("/dati/mesi/1_gennaio.xlsx", "/dati/mesi/2_febbraio.csv"));
    EXPECT_THAT(dialogs().open_files(nullptr, "Apri", excel), IsEmpty()) << "cancelled";
    EXPECT_THAT(dialogs().open_files(nullptr, "Apri", excel),
                ElementsAre("/dati/mesi/3_marzo.xlsx"));

    const auto& shown = scripted_.shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_THAT(shown[0], WasShown(DialogKind::OpenFile, "Apri"));
    EXPECT_TRUE(shown[0].several);
    EXPECT_EQ(shown[0].filters, "Excel files (*.xlsx *.xls)");
    EXPECT_EQ(shown[0].folder, "");
    EXPECT_EQ(shown[1].folder, "/dati/mesi");
    EXPECT_EQ(scripted_.folders().at("xlsx"), "/dati/mesi");
}

TEST(ScriptedDialogs, SeveralFilesForADialogOfOneAreUnexpected) {
    ScriptedDialogs scripted;
    scripted.answer_files({"/a.xlsx", "/b.xlsx"});
    EXPECT_EQ(scripted.open_file(nullptr, "Apri", {}), std::nullopt);
    EXPECT_THAT(scripted.unexpected(), ElementsAre(WasShown(DialogKind::OpenFile, "Apri")));
    EXPECT_FALSE(scripted.shown().front().several);
    EXPECT_EQ(scripted.unused_answers(), 0u);
}

TEST(LastFolders, KeptAcrossSessionsWhileTheFolderExists) {
    const QString kept = QDir::temp().filePath(QStringLiteral("rwd_last_folder_%1").arg(getpid()));
    ASSERT_TRUE(QDir().mkpath(kept));
    store_last_folder("xlsx", kept.toStdString());
    // Each reading opens the settings afresh, as a new session would.
    EXPECT_EQ(last_folder("xlsx"), kept.toStdString());
    EXPECT_EQ(last_folder("png"), "");
    ASSERT_TRUE(QDir(kept).removeRecursively());
    EXPECT_EQ(last_folder("xlsx"), "") << "a folder that is gone";
}

TEST(ScriptedDialogs, UnansweredDialogsAreCancelledAndReported) {
    ScriptedDialogs scripted;
    QDialog dialog;
    dialog.setWindowTitle("Chiusura analisi");

    EXPECT_EQ(scripted.open_file(nullptr, "Apri", {}), std::nullopt);
    EXPECT_EQ(scripted.ask_integer(nullptr, "Gap", "Giorni:", 0), std::nullopt);
    EXPECT_EQ(scripted.ask_yes_no(nullptr, "Farmaco", "Per farmaco?"), std::nullopt);
    EXPECT_FALSE(scripted.run_modal(dialog));
    scripted.error(nullptr, "Errore", "boxes need no answer");

    EXPECT_THAT(scripted.unexpected(),
                ElementsAre(WasShown(DialogKind::OpenFile, "Apri"),
                            WasShown(DialogKind::Integer, "Gap", "Giorni:"),
                            WasShown(DialogKind::Question, "Farmaco", "Per farmaco?"),
                            WasShown(DialogKind::Modal, "Chiusura analisi")));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(ScriptedDialogs, UnusedAnswersAreCounted) {
    ScriptedDialogs scripted;
    scripted.answer_file("/a.xlsx");
    scripted.answer_prompt("1");
    scripted.answer_modal(true);
    scripted.answer_question(false);
    EXPECT_EQ(scripted.unused_answers(), 4u);
    EXPECT_TRUE(scripted.open_file(nullptr, "", {}).has_value());
    EXPECT_EQ(scripted.unused_answers(), 3u);
}

TEST_F(DialogsTest, ModalDialogIsFilledThenConfirmedOrCancelled) {
    QWidget window;
    ConfirmDialog dialog(&window, "Chiusura analisi");
    auto* day = new QLineEdit(dialog.body());
    QString seen_on_accept;
    QObject::connect(&dialog, &QDialog::accepted, [&] { seen_on_accept = day->text(); });

    scripted_.fill_modal([](QDialog& d) {
        d.findChild<QLineEdit*>()->setText("05");
        return true;
    });
    scripted_.answer_modal(false);

    EXPECT_TRUE(dialogs().run_modal(dialog));
    EXPECT_EQ(seen_on_accept, "05");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialogs().run_modal(dialog));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    EXPECT_THAT(scripted_.shown(), ElementsAre(WasShown(DialogKind::Modal, "Chiusura analisi"),
                                               WasShown(DialogKind::Modal, "Chiusura analisi")));
    EXPECT_EQ(scripted_.shown()[0].parent, &window);
}

TEST(ConfirmDialog, ButtonsConfirmAndCancel) {
    ConfirmDialog dialog(nullptr, "Titolo");
    auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), "Annulla");
    EXPECT_TRUE(dialog.isModal());

    box->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    box->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(ScopedDialogs, OverridesOnlyWhileAlive) {
    Dialogs* before = &dialogs();
    {
        ScriptedDialogs scripted;
        ScopedDialogs scope(scripted);
        EXPECT_EQ(&dialogs(), &scripted);
    }
    EXPECT_EQ(&dialogs(), before);
    EXPECT_NE(dynamic_cast<QtDialogs*>(before), nullptr);
}

// Acts on the real modal dialogs, one step per dialog shown, from the event loop that
// the dialog itself runs. Anything left open after the script is closed, so a test
// cannot hang.
class ModalDriver {
  public:
    explicit ModalDriver(std::vector<std::function<void(QWidget*)>> steps)
        : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(10);
    }
    bool done() const { return next_ == steps_.size(); }

  private:
    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        if (done()) {
            ADD_FAILURE() << "unexpected modal " << modal->metaObject()->className();
            modal->close();
            return;
        }
        steps_[next_++](modal);
    }

    std::vector<std::function<void(QWidget*)>> steps_;
    std::size_t next_ = 0;
    QTimer timer_;
};

TEST(QtDialogs, IntegerPromptRefusesWithABoxAndAsksAgain) {
    QtDialogs qt;
    QString second_initial;
    ModalDriver driver({
        [](QWidget* w) {
            auto* input = qobject_cast<QInputDialog*>(w);
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->windowTitle(), "Gap TTD");
            EXPECT_EQ(input->labelText(), "Giorni:");
            EXPECT_EQ(input->cancelButtonText(), "Annulla");
            input->setTextValue("abc");
            input->accept();
        },
        [](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), "Non è un numero intero.\nRiprova.");
            box->accept();
        },
        [&](QWidget* w) {
            auto* input = qobject_cast<QInputDialog*>(w);
            ASSERT_NE(input, nullptr);
            second_initial = input->textValue();
            input->setTextValue("7");
            input->accept();
        },
    });

    EXPECT_EQ(qt.ask_integer(nullptr, "Gap TTD", "Giorni:", 0), 7);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(second_initial, "abc");
}

TEST(QtDialogs, ANameWithoutExtensionTakesTheOneOfTheChosenType) {
    QtDialogs qt;
    const auto choose = [](const QString& type) {
        return [type](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->selectNameFilter(type);
            emit dialog->filterSelected(type);
            dialog->selectFile("uscita");
            static_cast<QDialog*>(dialog)->accept();
        };
    };
    ModalDriver driver({choose("CSV (*.csv)"), choose("Excel files (*.xlsx)")});
    const std::vector<FileFilter> types{{"Excel files", "*.xlsx"}, {"CSV", "*.csv"}};
    const QTemporaryDir folder;
    const std::string start = folder.filePath("x").toStdString();
    const std::optional<std::string> csv = qt.save_file(nullptr, "Salva", types, ".xlsx", start);
    ASSERT_TRUE(csv);
    EXPECT_TRUE(csv->ends_with("/uscita.csv")) << *csv;
    const std::optional<std::string> xlsx = qt.save_file(nullptr, "Salva", types, ".xlsx", start);
    ASSERT_TRUE(xlsx);
    EXPECT_TRUE(xlsx->ends_with("/uscita.xlsx")) << *xlsx;
    EXPECT_TRUE(driver.done());
}

TEST(QtDialogs, TheOpenDialogOfSeveralFilesTakesThemAll) {
    QtDialogs qt;
    const QTemporaryDir folder;
    for (const char* name : {"b.csv", "a.xlsx"})
        QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
    const QString typed =
        QStringLiteral("\"%1\" \"%2\"").arg(folder.filePath("b.csv"), folder.filePath("a.xlsx"));
    bool several = false;
    ModalDriver driver({[&several, &typed](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        several = dialog->fileMode() == QFileDialog::ExistingFiles;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(typed);
        static_cast<QDialog*>(dialog)->accept();
    }});
    const std::vector<std::string> picked =
        qt.open_files(nullptr, "Apri", {{"Excel o CSV", "*.xlsx *.csv"}});
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(several);
    EXPECT_THAT(picked, ElementsAre(folder.filePath("a.xlsx").toStdString(),
                                    folder.filePath("b.csv").toStdString()));
}

TEST(QtDialogs, CancelledPromptGivesNothing) {
    QtDialogs qt;
    ModalDriver driver({[](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); }});
    EXPECT_EQ(qt.ask_real(nullptr, "Ciclo", "Giorni:", 0, 28.0), std::nullopt);
    EXPECT_TRUE(driver.done());
}

TEST(QtDialogs, QuestionAnswersYesNoOrCancel) {
    QtDialogs qt;
    const auto press = [](const QString& text) {
        return [text](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Farmaco");
            EXPECT_EQ(box->text(), "Per farmaco?");
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == text)
                    button->click();
            }
        };
    };
    ModalDriver driver(
        {press("Sì"), press("No"), press("Annulla"), [](QWidget* w) { w->close(); }});
    EXPECT_EQ(qt.ask_yes_no(nullptr, "Farmaco", "Per farmaco?"), true);
    EXPECT_EQ(qt.ask_yes_no(nullptr, "Farmaco", "Per farmaco?"), false);
    EXPECT_EQ(qt.ask_yes_no(nullptr, "Farmaco", "Per farmaco?"), std::nullopt);
    // Closing the box is a cancel too.
    EXPECT_EQ(qt.ask_yes_no(nullptr, "Farmaco", "Per farmaco?"), std::nullopt);
    EXPECT_TRUE(driver.done());
}

}  // namespace
}  // namespace rwd
