#include "common/data/xlsx/part_writer.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "common/data/xlsx/deflate_piece.h"

namespace rwd::xlsx {
namespace {

constexpr std::size_t kMaxWorkers = 8;
constexpr std::size_t kPiecesAheadPerWorker = 2;

// The pieces in flight: made and deflated by the workers, written by the
// thread that owns the archive, strictly in order.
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

    // Hands each piece, text and deflated, to `write` in order; rethrows a
    // worker's failure.
    template <typename Write>
    void drain(Write write) {
        for (std::size_t i = 0; i < pieces_; ++i) {
            Slot& slot = slots_[i % slots_.size()];
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return slot.ready || failure_; });
                if (failure_)
                    std::rethrow_exception(failure_);
            }
            write(slot.text, slot.packed);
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
        std::string text;
        std::string packed;
        bool ready = false;
    };

    void work() {
        try {
            PieceDeflater deflater;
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
                make_(index, slot.text);
                deflater.compress(slot.text, index + 1 == pieces_, slot.packed);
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

WrittenPart write_part(ZipWriter& zip, const std::string& name, std::size_t pieces,
                       const PieceMaker& make, bool large) {
    zip.begin_entry(name, large);
    WrittenPart part{name};
    const auto write = [&](const std::string& text, const std::string& packed) {
        part.crc = crc32_of(part.crc, text);
        part.size += text.size();
        part.packed_crc = crc32_of(part.packed_crc, packed);
        part.packed_size += packed.size();
        zip.write_deflated(packed);
    };
    if (pieces <= 1) {
        std::string text;
        std::string packed;
        make(0, text);
        PieceDeflater().compress(text, true, packed);
        write(text, packed);
    } else {
        PiecePipeline pipeline(pieces, make, worker_count(pieces));
        pipeline.drain(write);
    }
    zip.end_entry(part.size, part.crc);
    return part;
}

WrittenPart write_part(ZipWriter& zip, const std::string& name, std::string_view text) {
    return write_part(
        zip, name, 1, [&](std::size_t, std::string& out) { out.assign(text); }, false);
}

}  // namespace rwd::xlsx
