#pragma once

class QKeySequence;
class QPushButton;
class QWidget;

namespace rwd {

// While `window` is the active window, `keys` press `button` as a click would, when the
// button is shown and enabled: Ctrl+O for a window's load, Ctrl+S for its one export.
void press_on_keys(QWidget* window, const QKeySequence& keys, QPushButton* button);

// Esc closes `window`, as it closes a dialog.
void close_on_escape(QWidget* window);

}  // namespace rwd
