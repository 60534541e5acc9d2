#pragma once

#include <csignal>

namespace rwd {

// The signals that end a run before a save completes: the terminal's
// interrupt and hang-up, a plain kill, and a file grown past its size limit.
inline constexpr int kSignalsEndingASave[] = {SIGHUP, SIGINT, SIGTERM, SIGXFSZ};

// Keeps a file on the list that a run killed by one of those signals removes
// on its way out, for as long as the object lives. The handler (installed
// with the first object, only for a signal still at its default action, so a
// signal the program ignores or handles itself keeps that) unlinks every
// listed file and then dies of the signal as it would have without it.
//
// Paths are held in fixed buffers, so the handler touches no heap and calls
// only async-signal-safe functions. Creating the file and the object under
// BlockedSignals leaves no moment when a signal could find it unlisted.
class RemovedOnSignal {
  public:
    // A path that does not fit or a full list is not watched; the caller
    // still removes the file itself whenever the run is not killed.
    explicit RemovedOnSignal(const char* path);
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

  private:
    int slot_;
};

// Holds back the signals above while it lives; one that arrives meanwhile is
// delivered when it ends.
class BlockedSignals {
  public:
    BlockedSignals();
    ~BlockedSignals();
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

  private:
    sigset_t previous_;
};

}  // namespace rwd
