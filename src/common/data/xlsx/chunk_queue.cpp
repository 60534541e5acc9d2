/*
 * Passes byte chunks between two threads through a ring of reused strings. head_ and tail_ only
 * ever grow; their difference is the number of filled slots, and each modulo the slot count picks
 * a slot. pipe_chunks drives the order: push until close on one side, front then pop on the other.
 */
#include "common/data/xlsx/chunk_queue.h"

#include <system_error>
#include <thread>

namespace rwd::xlsx {

bool ChunkQueue::push(std::string_view chunk) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return cancelled_ || tail_ - head_ < slots_.size(); });
    if (cancelled_)
        return false;
    // With 4 slots, head_ 3 and tail_ 7 the queue is full; one pop makes head_ 4 and frees slot 3,
    // which is 7 % 4.
    std::string& slot = slots_[tail_ % slots_.size()];
    lock.unlock();
    // The slot is the producer's alone until tail_ moves past it.
    slot.assign(chunk);
    lock.lock();
    ++tail_;
    changed_.notify_all();
    return true;
}

void ChunkQueue::close(std::exception_ptr failure) {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    failure_ = std::move(failure);
    changed_.notify_all();
}

const std::string* ChunkQueue::front() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || head_ < tail_; });
    if (head_ < tail_)
        return &slots_[head_ % slots_.size()];
    if (failure_)
        std::rethrow_exception(failure_);
    return nullptr;
}

// Ends the life of the string front() returned: the producer may overwrite it from here on.
void ChunkQueue::pop() {
    const std::lock_guard lock(mutex_);
    ++head_;
    changed_.notify_all();
}

void ChunkQueue::cancel() {
    const std::lock_guard lock(mutex_);
    cancelled_ = true;
    changed_.notify_all();
}

namespace {

// Unwinds the producer once the consumer has given up.
struct Cancelled {};

}  // namespace

void pipe_chunks(const std::function<void(const ChunkSink&)>& produce, const ChunkSink& consume,
                 std::size_t slots) {
    ChunkQueue queue(slots);
    std::thread producer;
    try {
        producer = std::thread([&] {
            std::exception_ptr failure;
            try {
                produce([&](std::string_view chunk) {
                    if (!queue.push(chunk))
                        throw Cancelled{};
                });
            } catch (const Cancelled&) {
            } catch (...) {
                failure = std::current_exception();
            }
            // Reached on every path, since without it front() would wait forever on an empty
            // queue.
            queue.close(failure);
        });
    } catch (const std::system_error&) {
        produce(consume);
        return;
    }
    try {
        while (const std::string* chunk = queue.front()) {
            consume(*chunk);
            queue.pop();
        }
    } catch (...) {
        // Cancel before joining: the producer may be blocked in push() on a full queue, and the
        // join would then never return.
        queue.cancel();
        producer.join();
        throw;
    }
    producer.join();
}

}  // namespace rwd::xlsx
