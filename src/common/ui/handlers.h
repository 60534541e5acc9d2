#pragma once

#include <functional>

class QWidget;

namespace rwd {

// Runs a handler so that no exception reaches the event loop: an escaping failure is
// written to the error stream as "Errore: {description}" and the window stays usable.
void guarded(const std::function<void()>& handler);

// A slot for connect() that runs handler through guarded().
template <typename F>
auto guarded_slot(F handler) {
    return [handler = std::move(handler)]() { guarded(handler); };
}

// Raises a window and gives it the keyboard focus, even when another window was active.
void force_focus(QWidget* window);

// Shows the busy cursor while it lives.
class BusyCursor {
  public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace rwd
