#include "common/data/csv/csv_reader.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "common/data/csv/csv_block.h"
#include "common/data/csv/csv_record.h"
#include "common/data/error.h"
#include "common/data/input_file.h"
#include "common/data/path.h"
#include "common/data/text_utils.h"
#include "common/data/xlsx/block_scan.h"

namespace rwd {
namespace {

using csv::BlockFault;
using csv::ColumnRule;
using csv::CsvBlock;
using csv::CsvLayout;

// Blocks of this size keep both cores busy while few are held at once.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// What the dialect is recognised from.
constexpr std::size_t kSampleBytes = std::size_t{1} << 20;

// The columns that the tools compute with: their numbers are numbers even when
// written with a leading zero.
bool is_computed_column(std::string_view name) {
    for (const std::string_view computed : {"mg", "mg_del", "pdd", "pwp", "mpr", "pdc", "pdcc"}) {
        if (equals_ignoring_case(name, computed))
            return true;
    }
    return false;
}

// The whole file, mapped read-only; the pages already read are handed back as
// the read goes, so that the file never sits in memory beside its table.
class MappedFile {
  public:
    explicit MappedFile(const std::string& path) {
        const xlsx::RegularFile file = open_input_file(path, ".csv");
        struct stat info {};
        if (fstat(file.descriptor(), &info) != 0)
            throw WorkbookError(fmt::format("impossibile leggere {}", base_name(path)));
        size_ = static_cast<std::size_t>(info.st_size);
        if (size_ == 0)
            return;
        void* data = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, file.descriptor(), 0);
        if (data == MAP_FAILED)
            throw WorkbookError(fmt::format("impossibile leggere {}", base_name(path)));
        data_ = static_cast<const char*>(data);
        madvise(data, size_, MADV_SEQUENTIAL);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() {
        if (data_)
            munmap(const_cast<char*>(data_), size_);
    }

    std::string_view bytes() const { return {data_, size_}; }

    // The pages wholly before `offset` are not needed for now.
    void release_before(std::size_t offset) {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t until = offset / page * page;
        if (until > released_) {
            madvise(const_cast<char*>(data_) + released_, until - released_, MADV_DONTNEED);
            released_ = until;
        }
    }
    void keep_all() { released_ = 0; }

  private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t released_ = 0;
};

std::string open_quote_text(const std::string& name, std::size_t line) {
    return fmt::format("in {} le virgolette aperte alla riga {} non si chiudono", name, line);
}

std::string not_utf8_text(const std::string& name, std::size_t line) {
    return fmt::format("la riga {} di {} non è in UTF-8 (provare la codifica windows-1252)", line,
                       name);
}

// Bytes that are not UTF-8 where the file was taken to be.
class NotUtf8Error : public WorkbookError {
  public:
    using WorkbookError::WorkbookError;
};

// The table as its blocks join it, in file order.
class Assembly {
  public:
    Assembly(const std::string& name, std::size_t width, std::size_t heading_lines)
        : name_(name), pool_(std::make_shared<StringPool>()), line_(heading_lines + 1) {
        columns_.reserve(width);
        for (std::size_t c = 0; c < width; ++c)
            columns_.emplace_back(pool_);
        numbers_.assign(width, false);
        others_.assign(width, false);
    }

    const std::shared_ptr<StringPool>& pool() const { return pool_; }

    void add(CsvBlock& block) {
        if (block.fault)
            refuse(*block.fault);
        ids_.resize(block.texts.size());
        for (std::size_t t = 0; t < block.texts.size(); ++t)
            ids_[t] = pool_->intern(block.texts[t]);
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            csv::BlockColumn& column = block.columns[c];
            for (std::size_t r = 0; r < column.kinds.size(); ++r) {
                if (column.kinds[r] == Kind::Text)
                    column.payloads[r] = ids_[column.payloads[r]];
            }
            columns_[c].append_raw(column.kinds, column.payloads);
            numbers_[c] = numbers_[c] || column.numbers;
            others_[c] = others_[c] || column.others;
        }
        line_ += block.lines;
    }

    void reserve(std::size_t rows) {
        try {
            for (Column& column : columns_)
                column.reserve(rows);
        } catch (const std::bad_alloc&) {
        }
    }

    std::size_t rows() const { return columns_.empty() ? 0 : columns_.front().size(); }

    // A column whose numbers must be read again as texts.
    bool mixed(std::size_t c) const { return numbers_[c] && others_[c]; }

    std::vector<Column> take_columns() { return std::move(columns_); }

  private:
    [[noreturn]] void refuse(const BlockFault& fault) const {
        const std::size_t line = line_ + fault.line;
        switch (fault.what) {
            case BlockFault::What::TooManyFields:
                throw WorkbookError(
                    fmt::format("la riga {} di {} ha {} campi, più dei {} dell'intestazione", line,
                                name_, fault.fields, columns_.size()));
            case BlockFault::What::OpenQuote:
                throw WorkbookError(open_quote_text(name_, line));
            case BlockFault::What::NotUtf8:
                throw NotUtf8Error(not_utf8_text(name_, line));
        }
        throw WorkbookError(name_);
    }

    std::string name_;
    std::shared_ptr<StringPool> pool_;
    std::vector<Column> columns_;
    std::vector<bool> numbers_, others_;
    std::vector<StringPool::Id> ids_;
    std::size_t line_;  // the file's line where the next block starts
};

// Reads the records from `start` to the end on every usable core: the file is
// cut into blocks just after a line break, each read by a worker as if a record
// started there, and joined in order. A block whose start turns out to lie
// inside a record (a quoted field ran over the cut) is read again from where
// the record before it really ended.
class BlockReader {
  public:
    BlockReader(MappedFile& file, std::size_t start, const CsvLayout& layout, Assembly& assembly)
        : file_(file), bytes_(file.bytes()), start_(start), layout_(layout), assembly_(assembly) {
        blocks_ =
            bytes_.size() > start_ ? (bytes_.size() - start_ + kBlockBytes - 1) / kBlockBytes : 0;
        slots_.resize(blocks_);
    }
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;
    ~BlockReader() { stop(); }

    void run() {
        const unsigned threads = blocks_ > 1 ? xlsx::usable_cores() : 0;
        for (unsigned t = 0; t < threads; ++t)
            workers_.emplace_back([this] { work(); });
        std::size_t position = start_;
        for (std::size_t k = 0; k < blocks_; ++k) {
            CsvBlock block = threads == 0 ? read(k) : wait_for(k);
            const std::size_t until = cut(k + 1);
            if (block.start != position) {
                if (position >= until)
                    continue;
                block = csv::read_block(bytes_, position, until, layout_);
            }
            assembly_.add(block);
            position = block.end;
            if (k == 0 && block.end > block.start) {
                // Room for the rows the file seems to hold, so the columns do not grow in steps.
                const double per_byte =
                    static_cast<double>(block.rows) / static_cast<double>(block.end - block.start);
                assembly_.reserve(static_cast<std::size_t>(
                    per_byte * static_cast<double>(bytes_.size() - start_) * 1.05 + 1024));
            }
            file_.release_before(position);
            {
                const std::lock_guard lock(mutex_);
                merged_ = k + 1;
            }
            changed_.notify_all();
        }
        stop();
    }

  private:
    struct Slot {
        bool done = false;
        CsvBlock block;
        std::exception_ptr failure;
    };

    // Where block k starts: just after the first line break at or after its nominal start.
    std::size_t cut(std::size_t k) const {
        if (k == 0)
            return start_;
        const std::size_t nominal = start_ + k * kBlockBytes;
        if (nominal >= bytes_.size())
            return bytes_.size();
        const void* found = std::memchr(bytes_.data() + nominal, '\n', bytes_.size() - nominal);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes_.data()) + 1
                     : bytes_.size();
    }

    CsvBlock read(std::size_t k) const {
        return csv::read_block(bytes_, cut(k), std::max(cut(k), cut(k + 1)), layout_);
    }

    void work() {
        for (;;) {
            std::size_t k;
            {
                std::unique_lock lock(mutex_);
                // A few blocks ahead of the join at most: more would only hold memory.
                changed_.wait(lock, [this] {
                    return stopping_ || next_ >= blocks_ ||
                           next_ < merged_ + 2 * workers_.size() + 1;
                });
                if (stopping_ || next_ >= blocks_)
                    return;
                k = next_++;
            }
            Slot slot;
            try {
                slot.block = read(k);
            } catch (...) {
                slot.failure = std::current_exception();
            }
            slot.done = true;
            {
                const std::lock_guard lock(mutex_);
                slots_[k] = std::move(slot);
            }
            changed_.notify_all();
        }
    }

    CsvBlock wait_for(std::size_t k) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return slots_[k].done; });
        Slot slot = std::move(slots_[k]);
        slots_[k] = Slot{};
        lock.unlock();
        if (slot.failure)
            std::rethrow_exception(slot.failure);
        return std::move(slot.block);
    }

    void stop() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
        workers_.clear();
    }

    MappedFile& file_;
    std::string_view bytes_;
    std::size_t start_;
    const CsvLayout& layout_;
    Assembly& assembly_;
    std::size_t blocks_ = 0;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    std::vector<std::thread> workers_;
    std::size_t next_ = 0;
    std::size_t merged_ = 0;
    bool stopping_ = false;
};

struct Heading {
    std::vector<Cell> names;
    std::size_t next = 0;   // where the first data record starts
    std::size_t lines = 0;  // lines up to there
};

// The first record holding a value; empty lines before it are skipped.
Heading read_heading(std::string_view bytes, std::size_t pos, const CsvDialect& dialect,
                     const std::string& name) {
    Heading heading;
    std::deque<std::string> owned;
    while (pos < bytes.size()) {
        heading.names.clear();
        bool bad_text = false;
        const csv::RecordEnd end = csv::read_record(
            bytes, pos, dialect.separator, [&](std::size_t, const csv::RawField& raw) {
                const auto text = csv::field_text(raw, dialect.encoding, owned);
                bad_text = bad_text || !text;
                heading.names.push_back(text && !text->empty() ? Cell(std::string(*text)) : Cell());
            });
        if (end.open_quote)
            throw WorkbookError(open_quote_text(name, heading.lines + 1));
        if (bad_text)
            throw NotUtf8Error(not_utf8_text(name, heading.lines + 1));
        heading.lines += end.lines;
        pos = end.next;
        heading.next = pos;
        if (std::any_of(heading.names.begin(), heading.names.end(),
                        [](const Cell& cell) { return !cell.is_missing(); })) {
            return heading;
        }
    }
    heading.names.clear();
    return heading;
}

// Every row that is missing throughout at the end goes, and every column past
// the last named one that holds nothing, as a worksheet would end there.
Table finish_table(std::vector<Cell> names, std::vector<Column> columns,
                   std::shared_ptr<StringPool> pool) {
    std::size_t rows = columns.empty() ? 0 : columns.front().size();
    while (rows > 0) {
        bool empty = true;
        for (const Column& column : columns)
            empty = empty && column.is_missing(rows - 1);
        if (!empty)
            break;
        --rows;
    }
    std::size_t width = columns.size();
    while (width > 0 && names[width - 1].is_missing()) {
        bool empty = true;
        for (std::size_t r = 0; r < rows && empty; ++r)
            empty = columns[width - 1].is_missing(r);
        if (!empty)
            break;
        --width;
    }
    Table table(std::move(pool));
    for (std::size_t c = 0; c < width; ++c) {
        columns[c].resize(rows);
        table.add_column(std::move(names[c]), std::move(columns[c]));
    }
    return table;
}

// Which encoding the bytes are in: a byte-order mark says UTF-8 (or UTF-16,
// which is refused); else UTF-8 when the sample is, else Windows-1252.
CsvEncoding settle_encoding(std::string_view bytes, std::size_t& start, const CsvChoices& choices,
                            const std::string& name) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        throw WorkbookError(name + " è in UTF-16: salvarlo come CSV in UTF-8 per poterlo leggere");
    }
    const bool bom = bytes.starts_with("\xEF\xBB\xBF");
    start = bom ? 3 : 0;
    if (choices.encoding)
        return *choices.encoding == CsvEncoding::Utf8 && bom ? CsvEncoding::Utf8WithBom
                                                             : *choices.encoding;
    if (bom)
        return CsvEncoding::Utf8WithBom;
    const std::string_view sample = bytes.substr(0, kSampleBytes);
    const std::size_t valid = valid_utf8_prefix(sample);
    // A character cut by the end of the sample is not a fault.
    const bool cut = sample.size() < bytes.size() && valid + 4 > sample.size();
    return valid == sample.size() || cut ? CsvEncoding::Utf8 : CsvEncoding::Windows1252;
}

// The sample's whole lines.
std::string_view sample_of(std::string_view bytes, std::size_t start) {
    std::string_view sample = bytes.substr(start, kSampleBytes);
    if (sample.size() < bytes.size() - start) {
        const std::size_t last = sample.rfind('\n');
        if (last != std::string_view::npos)
            sample = sample.substr(0, last + 1);
    }
    return sample;
}

}  // namespace

CsvTable read_csv(const std::string& path, const CsvChoices& choices) {
    const std::string name = base_name(path);
    MappedFile file(path);
    const std::string_view bytes = file.bytes();
    std::size_t start = 0;
    CsvDialect dialect;
    dialect.encoding = settle_encoding(bytes, start, choices, name);
    dialect = recognise_dialect(sample_of(bytes, start), dialect.encoding, choices);

    std::vector<ColumnRule> rules;
    for (;;) {
        Heading heading = read_heading(bytes, start, dialect, name);
        const std::size_t width = heading.names.size();
        if (rules.empty()) {
            for (const Cell& heading_name : heading.names) {
                rules.push_back(is_computed_column(cell_text(heading_name)) ? ColumnRule::Computed
                                                                            : ColumnRule::Typed);
            }
        }
        Assembly assembly(name, width, heading.lines);
        const CsvLayout layout{dialect, rules};
        try {
            BlockReader reader(file, heading.next, layout, assembly);
            reader.run();
        } catch (const NotUtf8Error&) {
            // Bytes that are not UTF-8 past the sample: the file is Windows-1252 after all.
            if (choices.encoding || dialect.encoding != CsvEncoding::Utf8)
                throw;
            file.keep_all();
            dialect.encoding = CsvEncoding::Windows1252;
            rules.clear();
            continue;
        }
        // A column that mixes numbers with texts or dates is no numeric column:
        // it is read again with its numbers as the texts they are.
        bool again = false;
        for (std::size_t c = 0; c < width; ++c) {
            if (rules[c] == ColumnRule::Typed && assembly.mixed(c)) {
                rules[c] = ColumnRule::NumbersAsText;
                again = true;
            }
        }
        if (again) {
            file.keep_all();
            continue;
        }
        std::shared_ptr<StringPool> pool = assembly.pool();
        return {finish_table(std::move(heading.names), assembly.take_columns(), std::move(pool)),
                dialect};
    }
}

}  // namespace rwd
