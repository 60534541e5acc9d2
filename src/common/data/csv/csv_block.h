#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/cell.h"
#include "common/data/csv/csv_dialect.h"

namespace rwd::csv {

// How the fields of one column become cells.
enum class ColumnRule : std::uint8_t {
    // Numbers without a leading zero are numbers, dates dates, the rest texts.
    Typed,
    // A column the tools compute with: every field written as a number is one.
    Computed,
    // A column that is not numeric throughout: numbers stay the texts they are.
    NumbersAsText,
};

// What every block of one read shares.
struct CsvLayout {
    CsvDialect dialect;
    std::vector<ColumnRule> rules;  // one per heading field
};

// The cells of one column of a block; a text's payload is its index in the
// block's texts until the block joins the table.
struct BlockColumn {
    std::vector<Kind> kinds;
    std::vector<std::uint64_t> payloads;
    bool numbers = false;  // some field was read as a number
    bool others = false;   // some field was read as a text or a date
};

// A record the read cannot take: what went wrong, on which line of the block
// (0 for its first line).
struct BlockFault {
    enum class What : std::uint8_t { TooManyFields, OpenQuote, NotUtf8 } what;
    std::size_t line = 0;
    std::size_t fields = 0;
};

// The records of a stretch of the file, as cells.
struct CsvBlock {
    std::size_t start = 0;  // where its first record starts
    std::size_t end = 0;    // just past its last record
    std::size_t lines = 0;  // line breaks read
    std::size_t rows = 0;
    std::vector<BlockColumn> columns;
    std::vector<std::string_view> texts;  // distinct, in the order first met
    std::deque<std::string> owned;        // texts unquoted or converted to UTF-8
    std::optional<BlockFault> fault;      // the first; the block ends before it
};

// Reads the records that start at `start` and before `until` (the last may run
// on past it). A record with more fields than the layout's rules stops the
// block with a fault, and so does a field that is not UTF-8 when the dialect
// says it is.
CsvBlock read_block(std::string_view file, std::size_t start, std::size_t until,
                    const CsvLayout& layout);

// A field's text as UTF-8: unquoted when needed, converted from Windows-1252
// when the dialect says so. No value when it should be UTF-8 and is not.
std::optional<std::string_view> field_text(const struct RawField& raw, CsvEncoding encoding,
                                           std::deque<std::string>& owned);

}  // namespace rwd::csv
