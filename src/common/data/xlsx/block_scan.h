#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/data/xlsx/sheet_scanner.h"
#include "common/data/xlsx/table_builder.h"
#include "common/data/xlsx/xml_transcoder.h"

namespace rwd::xlsx {

// The cores this process may run on.
unsigned usable_cores();

// Scans a big worksheet on several threads. The bytes are cut into blocks just
// after the end of a row; each block is scanned and its cells decoded by a
// block scanner on one of `threads` workers, and the blocks are then handed to the
// builder in document order, so the table, its text ids and any failure are
// those of one scanner reading alone. A block that its scanner could not read
// without what came before (the first one, the last one, a damaged one) is
// read again by `scanner` itself, which then reports what it finds.
class BlockScan {
  public:
    // `block_bytes` is the size from which a block is cut; a row running on for
    // eight times that is cut where it stands.
    BlockScan(SheetScanner& scanner, TableBuilder& builder, const CellDecoding& decoding,
              unsigned threads, std::size_t block_bytes = std::size_t{1} << 20);
    BlockScan(const BlockScan&) = delete;
    BlockScan& operator=(const BlockScan&) = delete;
    ~BlockScan();

    // Runs `produce`, which hands the sheet's bytes to its sink, on a thread of
    // its own that cuts them into blocks and starts their scans, while this
    // thread hands the blocks to the builder in order. A failure on either side
    // stops both; it is rethrown here once the blocks before it are read.
    // `scanner.finish()` comes next.
    void read(const std::function<void(const ChunkSink&)>& produce);

    // The sheet's size as its archive declares it: after the first block the
    // table makes room for as many rows as the sheet seems to hold.
    void expect_bytes(std::uint64_t bytes) { expected_bytes_ = bytes; }

    // Blocks whose worker's reading was taken rather than read again in order.
    std::size_t blocks_taken() const { return blocks_taken_; }

  private:
    struct Outcome;
    // Without an outcome the block is read in order only. A worker may still
    // be reading the bytes and writing the outcome until it marks it done.
    struct Block {
        std::unique_ptr<std::string> bytes;
        std::unique_ptr<Outcome> outcome;
    };

    // The workers.
    void start_workers(unsigned count);
    void work();
    void stop_workers();
    static void scan(Outcome& outcome);
    // The cutting side.
    void cut(std::string_view bytes);
    void dispatch(std::string bytes);
    void close(std::exception_ptr failure);
    // The reading side.
    void merge(Block& block);
    void make_room();
    void cancel();

    SheetScanner& scanner_;
    TableBuilder& builder_;
    const CellDecoding& decoding_;
    const unsigned threads_;
    const std::size_t max_in_flight_;
    const std::size_t block_bytes_;
    std::size_t blocks_taken_ = 0;
    std::uint64_t expected_bytes_ = 0;
    std::uint64_t merged_bytes_ = 0;

    std::string current_;       // bytes not yet in a block
    std::size_t searched_ = 0;  // current_ holds no row end before this
    // Whether the reader stood between two rows at its last block: only then
    // are the blocks that follow worth scanning ahead.
    std::atomic<bool> guessing_ = false;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::condition_variable work_;
    std::deque<Block> queue_;
    std::deque<Outcome*> unscanned_;  // of blocks in queue_, for the workers
    std::vector<std::thread> workers_;
    bool stopping_ = false;
    bool closed_ = false;
    bool cancelled_ = false;
    std::exception_ptr failure_;
    // Read, their memory kept for new blocks.
    std::vector<std::unique_ptr<Outcome>> spare_;
    std::vector<std::string> spare_bytes_;
};

}  // namespace rwd::xlsx
