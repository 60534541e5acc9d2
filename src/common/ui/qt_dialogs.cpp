#include "common/ui/qt_dialogs.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "common/ui/last_folders.h"

namespace rwd {
namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::optional<std::string> chosen(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

}  // namespace

void QtDialogs::error(QWidget* parent, const std::string& title, const std::string& text) {
    QMessageBox::critical(parent, qs(title), qs(text));
}

void QtDialogs::warning(QWidget* parent, const std::string& title, const std::string& text) {
    QMessageBox::warning(parent, qs(title), qs(text));
}

void QtDialogs::information(QWidget* parent, const std::string& title, const std::string& text) {
    QMessageBox::information(parent, qs(title), qs(text));
}

std::optional<bool> QtDialogs::ask_yes_no(QWidget* parent, const std::string& title,
                                          const std::string& text) {
    QMessageBox box(QMessageBox::Question, qs(title), qs(text), QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    // Escape and the close button cancel, as in every other dialog of the suite.
    box.setEscapeButton(box.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole));
    box.setDefaultButton(yes);
    box.exec();
    if (box.clickedButton() == yes)
        return true;
    if (box.clickedButton() == no)
        return false;
    return std::nullopt;
}

std::optional<std::string> QtDialogs::choose_open_path(QWidget* parent, const std::string& title,
                                                       const std::vector<FileFilter>& filters,
                                                       const std::string& folder) {
    return chosen(
        QFileDialog::getOpenFileName(parent, qs(title), qs(folder), qs(qt_filter_text(filters))));
}

std::vector<std::string> QtDialogs::choose_open_paths(QWidget* parent, const std::string& title,
                                                      const std::vector<FileFilter>& filters,
                                                      const std::string& folder) {
    std::vector<std::string> paths;
    for (const QString& path :
         QFileDialog::getOpenFileNames(parent, qs(title), qs(folder), qs(qt_filter_text(filters))))
        paths.push_back(path.toStdString());
    return paths;
}

std::optional<std::string> QtDialogs::choose_save_path(QWidget* parent, const std::string& title,
                                                       const std::vector<FileFilter>& filters,
                                                       const std::string& default_extension,
                                                       const std::string& initial_name,
                                                       const std::string& folder) {
    const QString start =
        folder.empty() ? qs(initial_name) : QDir(qs(folder)).filePath(qs(initial_name));
    QFileDialog dialog(parent, qs(title), start, qs(qt_filter_text(filters)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds the extension itself, so its overwrite question names the real file.
    QString suffix = qs(default_extension);
    if (suffix.startsWith('.'))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    // A name typed without extension takes the one of the type chosen in the list.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &filters](const QString& selected) {
                         for (const FileFilter& filter : filters) {
                             const std::string kind = file_kind({filter});
                             if (qs(qt_filter_text({filter})) == selected && kind != "*")
                                 dialog.setDefaultSuffix(qs(kind));
                         }
                     });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return chosen(dialog.selectedFiles().front());
}

std::optional<std::string> QtDialogs::prompt(QWidget* parent, DialogKind, const std::string& title,
                                             const std::string& text, const std::string& initial) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(qs(title));
    dialog.setLabelText(qs(text));
    dialog.setTextValue(qs(initial));
    dialog.setCancelButtonText(QStringLiteral("Annulla"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue().toStdString();
}

bool QtDialogs::run_modal(QDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

std::string QtDialogs::remembered_folder(const std::string& kind) const {
    return last_folder(kind);
}

void QtDialogs::remember_folder(const std::string& kind, const std::string& folder) {
    store_last_folder(kind, folder);
}

}  // namespace rwd
