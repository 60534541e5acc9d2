#include "common/data/removed_on_signal.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace rwd {
namespace {

// A handful of saves at once is already more than any tool makes.
constexpr int kSlots = 16;

enum SlotState : int { kFree, kFilling, kListed };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the states");

Slot slots[kSlots];

extern "C" void remove_listed_and_die(int signal) {
    for (Slot& slot : slots) {
        if (slot.state.load() == kListed)
            ::unlink(slot.path);
    }
    // The default action now: the signal, blocked while this runs, is
    // delivered again as soon as the handler returns.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(signal, &default_action, nullptr);
    ::raise(signal);
}

void install_handler() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction ours {};
        ours.sa_handler = remove_listed_and_die;
        sigemptyset(&ours.sa_mask);
        for (const int signal : kSignalsEndingASave)
            sigaddset(&ours.sa_mask, signal);
        for (const int signal : kSignalsEndingASave) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) == 0 &&
                (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL) {
                ::sigaction(signal, &ours, nullptr);
            }
        }
    });
}

}  // namespace

RemovedOnSignal::RemovedOnSignal(const char* path) : slot_(-1) {
    install_handler();
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX)
        return;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (slots[i].state.compare_exchange_strong(expected, kFilling)) {
            std::memcpy(slots[i].path, path, length + 1);
            slots[i].state.store(kListed);
            slot_ = i;
            return;
        }
    }
}

RemovedOnSignal::~RemovedOnSignal() {
    if (slot_ >= 0)
        slots[slot_].state.store(kFree);
}

BlockedSignals::BlockedSignals() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal : kSignalsEndingASave)
        sigaddset(&blocked, signal);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
}

BlockedSignals::~BlockedSignals() {
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace rwd
