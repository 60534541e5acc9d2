/*
 * Asks for a date in three fields: the constructor fills the inherited body, key releases move the
 * focus along, and accept() stores the answer before the dialog closes. The static functions run a
 * dialog on the stack and copy its answer out, so result() and left_blank() tell something only
 * once run_modal() has returned true.
 */
#include "common/ui/date_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "common/data/closing_date.h"
#include "common/ui/dialogs.h"
#include "common/ui/qt_text.h"
#include "common/ui/theme.h"

namespace rwd {
namespace {

constexpr int kFocusRetriesMs[] = {10, 100};

QLineEdit* date_field(int chars) {
    auto* field = new QLineEdit;
    field->setAlignment(Qt::AlignCenter);
    // Room for `chars` characters plus the frame, as a Tk entry of that width.
    field->setFixedWidth(width_in_chars(field, chars) + 12);
    return field;
}

}  // namespace

DateDialog::DateDialog(QWidget* parent, const QString& title, const QString& prompt)
    : ConfirmDialog(parent, title), prompt(prompt) {
    // The one-argument body() hides the inherited accessor, so the base class has to be named to
    // reach the empty frame.
    QLineEdit* first = body(ConfirmDialog::body());
    first->setFocus(Qt::OtherFocusReason);
    focus_day();
    // Window managers may hand the focus elsewhere while the dialog appears.
    for (const int ms : kFocusRetriesMs)
        QTimer::singleShot(ms, e_day, [this] { focus_day(); });
}

QLineEdit* DateDialog::body(QWidget* frame) {
    auto* column = new QVBoxLayout(frame);
    column->addWidget(new QLabel(prompt));
    auto* row = new QHBoxLayout;
    e_day = date_field(3);
    e_month = date_field(3);
    e_year = date_field(5);
    row->addStretch(1);
    row->addWidget(e_day);
    row->addWidget(new QLabel(QStringLiteral("-")));
    row->addWidget(e_month);
    row->addWidget(new QLabel(QStringLiteral("-")));
    row->addWidget(e_year);
    row->addStretch(1);
    column->addLayout(row);
    e_day->installEventFilter(this);
    e_month->installEventFilter(this);
    return e_day;
}

// A retry that comes due while the dialog is hidden leaves the focus alone.
void DateDialog::focus_day() {
    if (!isVisible())
        return;
    activateWindow();
    e_day->setFocus(Qt::OtherFocusReason);
}

// Works on key release, when the character is already in the field: with 05 typed as the day, the
// second release moves to the month, and two characters there move to the year. The year has no
// filter installed, so the chain ends there. The event is still handed to the base class.
bool DateDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (field && field->text().size() >= 2)
            (field == e_day ? e_month : e_year)->setFocus(Qt::TabFocusReason);
    }
    return ConfirmDialog::eventFilter(watched, event);
}

void DateDialog::apply() {
    // Kept beside the result so that a caller can tell three empty fields from an entry that gives
    // no date.
    left_blank_ = e_day->text().trimmed().isEmpty() && e_month->text().trimmed().isEmpty() &&
                  e_year->text().trimmed().isEmpty();
    result_ = date_dialog_result(e_day->text().toStdString(), e_month->text().toStdString(),
                                 e_year->text().toStdString());
}

void DateDialog::accept() {
    apply();
    ConfirmDialog::accept();
}

std::optional<std::string> DateDialog::ask(QWidget* parent, const QString& title,
                                           const QString& prompt) {
    DateDialog dialog(parent, title, prompt);
    if (!dialogs().run_modal(dialog))
        return std::nullopt;
    // This result() hides QDialog's integer result code; the optional is copied out before the
    // dialog is destroyed.
    return dialog.result();
}

std::optional<std::string> DateDialog::ask_closing_date(QWidget* parent) {
    return ask(parent, qt_text(kClosingDateTitle), qt_text(kClosingDatePrompt));
}

ClosingDateAnswer DateDialog::ask_closing_date_or_blank(QWidget* parent) {
    DateDialog dialog(parent, qt_text(kClosingDateTitle), qt_text(kClosingDatePrompt));
    if (!dialogs().run_modal(dialog))
        return {};
    return {dialog.result(), dialog.left_blank()};
}

void refuse_closing_date(QWidget* parent) {
    dialogs().error(parent, std::string(kBadClosingDateTitle), std::string(kBadClosingDateText));
}

}  // namespace rwd
