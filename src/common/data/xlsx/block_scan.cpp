#include "common/data/xlsx/block_scan.h"

#include <sched.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/data/xlsx/ooxml_escape.h"

namespace rwd::xlsx {
namespace {

// Unwinds the cutting side once the reading side has given up.
struct Cancelled {};

// Just past the last end tag of a row, "</row>" or with a prefix as "</x:row>",
// that ends at or after `from`; npos when there is none. Going back from one
// '>' to the one before skips a long run without markup (a sheet of blanks
// compresses a thousand times) at memory speed, not a comparison per byte.
std::size_t after_last_row_end(std::string_view bytes, std::size_t from) {
    constexpr std::string_view kRow = "row";
    for (std::size_t end = bytes.size(); end > from;) {
        const auto* found = static_cast<const char*>(::memrchr(bytes.data(), '>', end));
        if (found == nullptr)
            break;
        const auto gt = static_cast<std::size_t>(found - bytes.data());
        if (gt < from)
            break;
        end = gt;
        if (gt < kRow.size() || bytes.substr(gt - kRow.size(), kRow.size()) != kRow)
            continue;
        std::size_t name = gt - kRow.size();
        if (name > 0 && bytes[name - 1] == ':') {
            --name;
            while (name > 0 && gt - kRow.size() - name < 16 &&
                   std::isalpha(static_cast<unsigned char>(bytes[name - 1])))
                --name;
        }
        if (name >= 2 && bytes[name - 2] == '<' && bytes[name - 1] == '/')
            return gt + 1;
    }
    return std::string_view::npos;
}

// What a block scanner saw, decoded as far as possible without the pool.
class BlockRecorder final : public SheetSink {
  public:
    explicit BlockRecorder(const CellDecoding& decoding) : decoding_(decoding) {}

    // Ready for another block, keeping the memory of the last one.
    void clear() {
        events_.clear();
        texts_.clear();
    }

    void row_start(std::uint32_t row) override { events_.push_back({Event::RowStart, row, {}}); }
    // Missing cells and empty texts change nothing in the table: they are not kept.
    void cell(const ScannedCell& cell) override {
        if (holds_pooled_text(cell.type)) {
            const std::string_view text = decode_ooxml_escapes(cell.value, scratch_);
            if (text.empty())
                return;
            CellValue place;
            place.integer = static_cast<std::int64_t>(texts_.size());
            place.text = static_cast<StringPool::Id>(text.size());
            texts_.append(text);
            events_.push_back({Event::Text, cell.column, place});
        } else if (const CellValue value = decode_cell(cell, decoding_);
                   value.kind != Kind::Missing) {
            events_.push_back({Event::Value, cell.column, value});
        }
    }
    void row_end() override { events_.push_back({Event::RowEnd, 0, {}}); }

    void replay(TableBuilder& builder) const {
        const std::string_view texts = texts_;
        for (const Event& e : events_) {
            switch (e.type) {
                case Event::RowStart:
                    builder.row_start(e.number);
                    break;
                case Event::Value:
                    builder.add_value(e.number, e.value);
                    break;
                case Event::Text:
                    builder.add_text(
                        e.number,
                        texts.substr(static_cast<std::size_t>(e.value.integer), e.value.text));
                    break;
                case Event::RowEnd:
                    builder.row_end();
                    break;
            }
        }
    }

  private:
    struct Event {
        enum Type : std::uint8_t { RowStart, Value, Text, RowEnd } type;
        std::uint32_t number;  // the row, or the cell's column
        CellValue value;       // for a text: its offset and size in texts_
    };

    const CellDecoding& decoding_;
    std::vector<Event> events_;
    std::string texts_;
    std::string scratch_;
};

}  // namespace

struct BlockScan::Outcome {
    explicit Outcome(const CellDecoding& decoding) : recorder(decoding) {}
    BlockRecorder recorder;
    std::optional<SheetScanner> scanner;
    std::string_view bytes;
    bool read = false;
    bool done = false;  // under the mutex
};

unsigned usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

BlockScan::BlockScan(SheetScanner& scanner, TableBuilder& builder, const CellDecoding& decoding,
                     unsigned threads, std::size_t block_bytes)
    : scanner_(scanner),
      builder_(builder),
      decoding_(decoding),
      // One block ahead of the workers: more holds more memory and gains nothing measurable.
      threads_(threads),
      max_in_flight_(threads + 1),
      block_bytes_(block_bytes) {}

BlockScan::~BlockScan() = default;

void BlockScan::read(const std::function<void(const ChunkSink&)>& produce) {
    start_workers(threads_);
    std::thread cutter;
    try {
        cutter = std::thread([&] {
            std::exception_ptr failure;
            try {
                produce([&](std::string_view chunk) { cut(chunk); });
            } catch (const Cancelled&) {
                close(nullptr);
                return;
            } catch (...) {
                failure = std::current_exception();
            }
            // The bytes before a failure are read too, as a lone scanner reads
            // them, so that a fault among them is the one reported.
            try {
                if (!current_.empty())
                    dispatch(std::move(current_));
            } catch (const Cancelled&) {
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
            close(failure);
        });
    } catch (const std::system_error&) {
        stop_workers();
        produce([&](std::string_view chunk) { scanner_.feed(chunk); });
        return;
    }
    try {
        for (;;) {
            Block block;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !queue_.empty() || closed_; });
                if (queue_.empty()) {
                    if (failure_)
                        std::rethrow_exception(failure_);
                    break;
                }
                block = std::move(queue_.front());
                queue_.pop_front();
            }
            changed_.notify_all();
            merge(block);
        }
    } catch (...) {
        cancel();
        cutter.join();
        stop_workers();
        throw;
    }
    cutter.join();
    stop_workers();
}

void BlockScan::start_workers(unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // Fewer workers, or none: the reading thread scans what is left.
            break;
        }
    }
}

void BlockScan::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || !unscanned_.empty(); });
        if (stopping_)
            return;
        Outcome* outcome = unscanned_.front();
        unscanned_.pop_front();
        lock.unlock();
        scan(*outcome);
        lock.lock();
        outcome->done = true;
        changed_.notify_all();
    }
}

// Only the blocks in queue_ are scanned, and the workers stop before queue_ goes.
void BlockScan::stop_workers() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
}

void BlockScan::scan(Outcome& outcome) {
    try {
        outcome.scanner->feed(outcome.bytes);
        outcome.read = true;
    } catch (...) {
        // Whatever went wrong, the block is read again in order, where the
        // failure, if it is one, gets its true description.
    }
}

void BlockScan::cut(std::string_view bytes) {
    current_.append(bytes);
    if (current_.size() < block_bytes_)
        return;
    std::size_t cut = after_last_row_end(current_, searched_);
    if (cut == std::string::npos) {
        if (current_.size() < 8 * block_bytes_) {
            // Next time only the new bytes, and the end of these where a tag may be cut.
            searched_ = current_.size() - std::min<std::size_t>(current_.size(), 16);
            return;
        }
        cut = current_.size();
    }
    searched_ = 0;
    std::string rest;
    {
        const std::lock_guard lock(mutex_);
        if (!spare_bytes_.empty()) {
            rest = std::move(spare_bytes_.back());
            spare_bytes_.pop_back();
        }
    }
    rest.assign(current_, cut);
    current_.resize(cut);
    dispatch(std::exchange(current_, std::move(rest)));
}

void BlockScan::dispatch(std::string bytes) {
    Block block{std::make_unique<std::string>(std::move(bytes)), nullptr};
    if (guessing_.load()) {
        {
            const std::lock_guard lock(mutex_);
            if (!spare_.empty()) {
                block.outcome = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        if (block.outcome) {
            block.outcome->recorder.clear();
        } else {
            block.outcome = std::make_unique<Outcome>(decoding_);
        }
        Outcome& out = *block.outcome;
        out.scanner.emplace(SheetScanner::for_block(out.recorder));
        out.bytes = *block.bytes;
        out.read = false;
        out.done = false;
    }
    Outcome* outcome = block.outcome.get();
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return cancelled_ || queue_.size() < max_in_flight_; });
        if (cancelled_)
            throw Cancelled{};
        queue_.push_back(std::move(block));
        // Without workers the reading thread scans it when its turn comes.
        if (outcome && !workers_.empty())
            unscanned_.push_back(outcome);
    }
    changed_.notify_all();
    work_.notify_one();
}

void BlockScan::close(std::exception_ptr failure) {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        failure_ = std::move(failure);
    }
    changed_.notify_all();
}

void BlockScan::cancel() {
    {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    changed_.notify_all();
}

// Rows as dense as in the first block, with some slack; never more than a
// sheet may hold, nor a cell for less than 16 bytes of the sheet.
void BlockScan::make_room() {
    const std::size_t rows = builder_.rows();
    const std::size_t columns = builder_.columns();
    if (rows == 0 || columns == 0 || expected_bytes_ <= merged_bytes_)
        return;
    const double estimate = static_cast<double>(rows) / static_cast<double>(merged_bytes_) *
                            static_cast<double>(expected_bytes_) * 1.1;
    const std::uint64_t cap = std::min<std::uint64_t>(kMaxRows, expected_bytes_ / 16 / columns);
    builder_.reserve_rows(static_cast<std::size_t>(std::min(estimate, static_cast<double>(cap))));
}

void BlockScan::merge(Block& block) {
    if (Outcome* outcome = block.outcome.get()) {
        if (workers_.empty()) {
            scan(*outcome);
        } else {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return outcome->done; });
        }
        if (outcome->read && scanner_.can_continue_after(*outcome->scanner)) {
            outcome->recorder.replay(builder_);
            scanner_.continue_after(*outcome->scanner);
            ++blocks_taken_;
        } else {
            scanner_.feed(*block.bytes);
        }
    } else {
        scanner_.feed(*block.bytes);
    }
    guessing_ = scanner_.between_rows();
    const bool first = merged_bytes_ == 0;
    merged_bytes_ += block.bytes->size();
    if (first)
        make_room();
    block.bytes->clear();
    const std::lock_guard lock(mutex_);
    spare_bytes_.push_back(std::move(*block.bytes));
    if (block.outcome)
        spare_.push_back(std::move(block.outcome));
}

}  // namespace rwd::xlsx
