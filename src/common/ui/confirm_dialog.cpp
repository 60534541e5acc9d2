/*
 * Builds the frame of a modal dialog: an empty body widget above OK and Annulla, wired to accept
 * and reject.
 */
#include "common/ui/confirm_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace rwd {

ConfirmDialog::ConfirmDialog(QWidget* parent, const QString& title)
    : QDialog(parent), body_(new QWidget(this)) {
    setWindowTitle(title);
    setModal(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    // accept() is virtual, so a subclass that overrides it gets its own step in before the dialog
    // closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(body_);
    layout->addWidget(buttons);
}

}  // namespace rwd
