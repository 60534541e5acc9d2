#pragma once

#include <QString>
#include <optional>
#include <string>

#include "common/ui/confirm_dialog.h"

class QLineEdit;

namespace rwd {

// A closing date where leaving the dialog empty stands for a default: `date` is what was
// typed, `blank` says all three fields were left empty. Neither: cancelled, or the fields
// give no date.
struct ClosingDateAnswer {
    std::optional<std::string> date;
    bool blank = false;
};

// Asks for one calendar date as three short fields, day, month and year, and gives it
// back as "{dd}-{mm}-{yyyy}" (date_dialog_result); whether that is a real date is the
// caller's test. A full field hands the focus on when a key is released in it.
class DateDialog : public ConfirmDialog {
    Q_OBJECT

  public:
    DateDialog(QWidget* parent, const QString& title, const QString& prompt);

    // Builds the dialog, shows it modally through the dialogs service and gives its
    // result; nothing when cancelled or when the fields give no date.
    static std::optional<std::string> ask(QWidget* parent, const QString& title,
                                          const QString& prompt);
    // The same, titled and worded as every tool asks for its closing date.
    static std::optional<std::string> ask_closing_date(QWidget* parent);
    static ClosingDateAnswer ask_closing_date_or_blank(QWidget* parent);

    // Day, month and year all empty (blanks aside) when the dialog was confirmed.
    bool left_blank() const { return left_blank_; }

    const std::optional<std::string>& result() const { return result_; }

    void accept() override;

    const QString prompt;
    QLineEdit* e_day = nullptr;
    QLineEdit* e_month = nullptr;
    QLineEdit* e_year = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* body(QWidget* frame);
    void apply();
    void focus_day();

    std::optional<std::string> result_;
    bool left_blank_ = false;
};

// The error box for a closing date that is no date.
void refuse_closing_date(QWidget* parent);

}  // namespace rwd
