#include "common/data/ordered_pieces.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace rwd {
namespace {

constexpr std::size_t kMaxWorkers = 8;
constexpr std::size_t kPiecesAheadPerWorker = 2;

// The pieces in flight: made by the workers, consumed by the calling thread
// strictly in order.
class PiecePipeline {
  public:
    PiecePipeline(std::size_t pieces, const PieceMaker& make, std::size_t workers)
        : pieces_(pieces), make_(make), slots_(workers * kPiecesAheadPerWorker) {
        try {
            for (std::size_t i = 0; i < workers; ++i)
                workers_.emplace_back([this] { work(); });
        } catch (...) {
            stop_and_join();
            throw;
        }
    }

    ~PiecePipeline() { stop_and_join(); }

    PiecePipeline(const PiecePipeline&) = delete;
    PiecePipeline& operator=(const PiecePipeline&) = delete;

    // Hands each piece to `consume` in order; rethrows a worker's failure.
    void drain(const std::function<void(const Piece&)>& consume) {
        for (std::size_t i = 0; i < pieces_; ++i) {
            Slot& slot = slots_[i % slots_.size()];
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return slot.ready || failure_; });
                if (failure_)
                    std::rethrow_exception(failure_);
            }
            consume(slot.piece);
            {
                const std::lock_guard lock(mutex_);
                slot.ready = false;
                ++written_;
            }
            changed_.notify_all();
        }
    }

  private:
    void stop_and_join() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
    }

    struct Slot {
        Piece piece;
        bool ready = false;
    };

    void work() {
        try {
            for (;;) {
                std::size_t index = 0;
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [&] {
                        return stop_ || next_ >= pieces_ || next_ < written_ + slots_.size();
                    });
                    if (stop_ || next_ >= pieces_)
                        return;
                    index = next_++;
                }
                Slot& slot = slots_[index % slots_.size()];
                make_(index, slot.piece);
                {
                    const std::lock_guard lock(mutex_);
                    slot.ready = true;
                }
                changed_.notify_all();
            }
        } catch (...) {
            {
                const std::lock_guard lock(mutex_);
                if (!failure_)
                    failure_ = std::current_exception();
                stop_ = true;
            }
            changed_.notify_all();
        }
    }

    const std::size_t pieces_;
    const PieceMaker& make_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;     // the next piece to make
    std::size_t written_ = 0;  // pieces written so far
    bool stop_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> workers_;  // last: started once the rest is ready
};

std::size_t worker_count(std::size_t pieces) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min({cores, pieces, kMaxWorkers});
}

}  // namespace

void make_pieces_in_order(std::size_t pieces, const PieceMaker& make,
                          const std::function<void(const Piece&)>& consume) {
    if (pieces <= 1) {
        Piece piece;
        for (std::size_t i = 0; i < pieces; ++i) {
            make(i, piece);
            consume(piece);
        }
        return;
    }
    PiecePipeline pipeline(pieces, make, worker_count(pieces));
    pipeline.drain(consume);
}

}  // namespace rwd
