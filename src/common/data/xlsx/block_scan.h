#pragma once

#include <cstddef>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/xlsx/sheet_scanner.h"
#include "common/data/xlsx/table_builder.h"

namespace rwd::xlsx {

// The cores this process may run on.
unsigned usable_cores();

// Scans a big worksheet on several threads. The bytes are cut into blocks just
// after the end of a row; each block is scanned and its cells decoded on a
// thread of its own by a block scanner, and the blocks are then handed to the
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

    void feed(std::string_view bytes);
    // Every byte fed has reached the builder; `scanner.finish()` comes next.
    void finish();

    // Blocks whose worker's reading was taken rather than read again in order.
    std::size_t blocks_taken() const { return blocks_taken_; }

  private:
    struct Outcome;
    // `scanned` goes first when a block is destroyed: it waits for the worker,
    // which still reads the bytes and writes the outcome.
    struct Block {
        std::unique_ptr<std::string> bytes;
        std::unique_ptr<Outcome> outcome;
        std::future<void> scanned;
    };

    void dispatch(std::string bytes);
    void merge_oldest();

    SheetScanner& scanner_;
    TableBuilder& builder_;
    const CellDecoding& decoding_;
    std::size_t max_in_flight_;
    std::size_t block_bytes_;
    std::string current_;
    std::size_t searched_ = 0;
    std::size_t blocks_taken_ = 0;  // current_ holds no row end before this
    std::deque<Block> in_flight_;
    std::vector<std::unique_ptr<Outcome>> spare_;  // merged, their memory kept for new blocks
};

}  // namespace rwd::xlsx
