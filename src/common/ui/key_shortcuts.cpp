/*
 * Ties keys to a window's actions through QShortcut objects that the window owns.
 */
#include "common/ui/key_shortcuts.h"

#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace rwd {

void press_on_keys(QWidget* window, const QKeySequence& keys, QPushButton* button) {
    auto* shortcut = new QShortcut(keys, window);
    shortcut->setContext(Qt::WindowShortcut);
    // The shortcut belongs to the window and can outlive the button; the QPointer turns null when
    // the button is deleted, and the keys then do nothing.
    const QPointer<QPushButton> target(button);
    QObject::connect(shortcut, &QShortcut::activated, window, [target] {
        if (target && target->isVisible() && target->isEnabled())
            target->click();
    });
}

void close_on_escape(QWidget* window) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
}

}  // namespace rwd
