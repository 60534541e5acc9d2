#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rwd::xlsx {

// A small bounded queue of byte chunks from one producer thread to one
// consumer thread, so that inflating and scanning run side by side while
// memory stays at a few buffers.
class ChunkQueue {
  public:
    explicit ChunkQueue(std::size_t slots) : slots_(slots) {}

    // Producer: copies a chunk in, waiting for a free slot. False once the
    // consumer has cancelled: the producer should stop.
    bool push(std::string_view chunk);
    // Producer: no more chunks; `failure` (may be null) is rethrown to the consumer.
    void close(std::exception_ptr failure);

    // Consumer: the next chunk, waiting for one; null at the end. Rethrows the
    // producer's failure once the chunks before it are taken.
    const std::string* front();
    // Consumer: done with the chunk front() gave.
    void pop();
    // Consumer: gives up; a waiting producer wakes and stops.
    void cancel();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> slots_;
    std::size_t head_ = 0;  // chunks taken
    std::size_t tail_ = 0;  // chunks put
    bool closed_ = false;
    bool cancelled_ = false;
    std::exception_ptr failure_;
};

using ChunkSink = std::function<void(std::string_view)>;

// Runs `produce` on a second thread, handing the chunks it makes to `consume`
// on this one through a queue of `slots` buffers. A failure on either side
// stops both and is rethrown here. Without a second thread, runs both here.
void pipe_chunks(const std::function<void(const ChunkSink&)>& produce, const ChunkSink& consume,
                 std::size_t slots = 4);

}  // namespace rwd::xlsx
