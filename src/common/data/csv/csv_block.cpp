/*
 * Turns a stretch of CSV into typed columns. Each field that read_record hands over goes to the
 * store lambda, which appends one cell to the field's column; short records are then filled up, so
 * the columns stay equally long after each whole record. Distinct texts are numbered per block, as
 * views into the file or into the block's owned strings, so the file must outlive the block. The
 * first faulty record ends the block.
 */
#include "common/data/csv/csv_block.h"

#include <bit>
#include <cstring>
#include <unordered_map>

#include "common/data/csv/csv_record.h"
#include "common/data/csv/csv_values.h"
#include "common/data/csv/formula_guard.h"
#include "common/data/single_byte_encodings.h"
#include "common/data/text_utils.h"

namespace rwd::csv {
namespace {

constexpr auto kWindows1252 = utf8_forms(windows1252());

// ORs all bytes together and tests the top bit once, so the loop has no branch per byte.
bool has_high_bytes(std::string_view text) {
    unsigned char any = 0;
    for (const char c : text)
        any |= static_cast<unsigned char>(c);
    return (any & 0x80) != 0;
}

std::string from_windows1252(std::string_view text) {
    std::string utf8;
    // Only a first guess: a character such as the euro sign takes three bytes in UTF-8, and the
    // string grows if needed.
    utf8.reserve(text.size() + text.size() / 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // Byte 0 of a form is its length; the UTF-8 bytes follow.
            const auto& form = kWindows1252[byte - 0x80];
            utf8.append(form.data() + 1, static_cast<std::size_t>(form[0]));
        }
    }
    return utf8;
}

// Numbers the distinct texts of a block in the order first met; a column's
// last text is compared first, since a text often repeats down its column.
class BlockTexts {
  public:
    BlockTexts(CsvBlock& block, std::size_t columns) : block_(block), last_(columns, kNone) {}

    std::uint32_t id(std::size_t column, std::string_view text) {
        std::uint32_t& last = last_[column];
        if (last != kNone && block_.texts[last] == text)
            return last;
        // The proposed number is the next free index in texts, and it is kept only if the text is
        // new, so the map and the list stay in step. The keys are views, so their characters must
        // not move while this lives.
        const auto [it, added] =
            index_.try_emplace(text, static_cast<std::uint32_t>(block_.texts.size()));
        if (added)
            block_.texts.push_back(text);
        last = it->second;
        return last;
    }

  private:
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    CsvBlock& block_;
    std::vector<std::uint32_t> last_;
    std::unordered_map<std::string_view, std::uint32_t> index_;
};

}  // namespace

// Returns a view without copying when the field is plain and needs no conversion. Otherwise the
// new string goes into `owned`, a deque because adding at its end leaves earlier strings, and the
// views into them, in place.
std::optional<std::string_view> field_text(const RawField& raw, CsvEncoding encoding,
                                           std::deque<std::string>& owned) {
    std::string_view text = raw.text;
    if (!raw.plain)
        text = owned.emplace_back(unquote(text));
    text = without_formula_guard(text);
    // Pure ASCII reads the same in both encodings, so it needs neither conversion nor a check.
    if (!has_high_bytes(text))
        return text;
    if (encoding == CsvEncoding::Windows1252)
        return owned.emplace_back(from_windows1252(text));
    if (valid_utf8_prefix(text) != text.size())
        return std::nullopt;
    return text;
}

CsvBlock read_block(std::string_view file, std::size_t start, std::size_t until,
                    const CsvLayout& layout) {
    CsvBlock block;
    block.start = start;
    const std::size_t width = layout.rules.size();
    block.columns.resize(width);
    // Guesses 48 bytes a record, so 48,000 bytes reserve 1,016 rows; a wrong guess costs only
    // memory or regrowth.
    const std::size_t expected_rows = (until - start) / 48 + 16;
    for (BlockColumn& column : block.columns) {
        column.kinds.reserve(expected_rows);
        column.payloads.reserve(expected_rows);
    }
    BlockTexts texts(block, width);
    const CsvDialect& dialect = layout.dialect;

    // Appends exactly one cell when it returns true and none when it returns false, which means
    // the field is not valid UTF-8.
    const auto store = [&](std::size_t c, const RawField& raw) -> bool {
        BlockColumn& column = block.columns[c];
        if (raw.text.empty()) {
            column.kinds.push_back(Kind::Missing);
            column.payloads.push_back(0);
            return true;
        }
        // A plain field that starts with neither "-" nor a digit gets its text at once and skips
        // the number and date parsers.
        const std::optional<std::string_view> text =
            raw.plain && raw.text.front() != '-' &&
                    (raw.text.front() < '0' || raw.text.front() > '9')
                ? field_text(raw, dialect.encoding, block.owned)
                : std::optional<std::string_view>();
        const ColumnRule rule = layout.rules[c];
        // Quoted fields don't come this way, so "12" in quotes stays a text.
        if (!text && raw.plain) {
            // Starts like a number or a date.
            if (rule != ColumnRule::NumbersAsText) {
                // In a Typed column 007 is turned down here and ends as a text with its zeros; in
                // a Computed column it becomes 7.
                if (const auto number = parse_csv_number(raw.text, dialect.decimal);
                    number && (rule == ColumnRule::Computed || !number->leading_zero)) {
                    column.numbers = true;
                    if (number->integer) {
                        column.kinds.push_back(Kind::Integer);
                        column.payloads.push_back(
                            static_cast<std::uint64_t>(number->integer_value));
                    } else {
                        column.kinds.push_back(Kind::Real);
                        column.payloads.push_back(std::bit_cast<std::uint64_t>(number->real_value));
                    }
                    return true;
                }
            }
            if (const auto date = parse_csv_date(raw.text, dialect.date_format)) {
                column.others = true;
                column.kinds.push_back(Kind::DateTime);
                column.payloads.push_back(static_cast<std::uint64_t>(*date));
                return true;
            }
        }
        const std::optional<std::string_view> chosen =
            text ? text : field_text(raw, dialect.encoding, block.owned);
        if (!chosen)
            return false;
        // A field can be empty only after unquoting, as "" is; it is missing too and sets neither
        // flag.
        if (chosen->empty()) {
            column.kinds.push_back(Kind::Missing);
            column.payloads.push_back(0);
            return true;
        }
        column.others = true;
        column.kinds.push_back(Kind::Text);
        column.payloads.push_back(texts.id(c, *chosen));
        return true;
    };

    std::size_t pos = start;
    while (pos < until) {
        std::size_t fields = 0;
        bool utf8_ok = true;
        const RecordEnd end =
            read_record(file, pos, dialect.separator, [&](std::size_t index, const RawField& raw) {
                fields = index + 1;
                // Fields past the width, or after a bad one, are counted but not stored, so the
                // fault can report the full number.
                if (index < width && utf8_ok)
                    utf8_ok = store(index, raw);
            });
        if (end.open_quote) {
            // block.lines still excludes this record, so it is the line where the record starts.
            block.fault = BlockFault{BlockFault::What::OpenQuote, block.lines, fields};
        } else if (fields > width) {
            block.fault = BlockFault{BlockFault::What::TooManyFields, block.lines, fields};
        } else if (!utf8_ok) {
            block.fault = BlockFault{BlockFault::What::NotUtf8, block.lines, fields};
        }
        // Leaves before rows, lines and pos move on: the block ends where the faulty record
        // starts. Cells already stored from it remain, so `rows` tells how many are whole.
        if (block.fault)
            break;
        for (std::size_t c = fields; c < width; ++c) {
            block.columns[c].kinds.push_back(Kind::Missing);
            block.columns[c].payloads.push_back(0);
        }
        ++block.rows;
        block.lines += end.lines;
        pos = end.next;
    }
    block.end = pos;
    return block;
}

}  // namespace rwd::csv
