#pragma once

#include <QDialog>

namespace rwd {

// A modal dialog with confirm ("OK") and cancel ("Annulla") buttons below a body that the
// caller fills. Enter confirms, Escape cancels. Show it with dialogs().run_modal().
class ConfirmDialog : public QDialog {
    Q_OBJECT

  public:
    ConfirmDialog(QWidget* parent, const QString& title);

    QWidget* body() const { return body_; }

  private:
    QWidget* body_;
};

}  // namespace rwd
