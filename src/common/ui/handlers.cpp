/*
 * Small helpers for window code: a catch-all around handlers, a way to bring a window forward, and
 * a busy cursor tied to a scope.
 */
#include "common/ui/handlers.h"

#include <QApplication>
#include <QWidget>
#include <exception>
#include <iostream>

namespace rwd {

void guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        std::cerr << "Errore: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "Errore: eccezione sconosciuta\n";
    }
}

void force_focus(QWidget* window) {
    if (window == nullptr)
        return;
    window->raise();
    window->activateWindow();
    window->setFocus(Qt::OtherFocusReason);
}

BusyCursor::BusyCursor() {
    // Qt keeps override cursors on a stack, so nested BusyCursor objects each take off one entry.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}

}  // namespace rwd
