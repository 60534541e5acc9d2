#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/xlsx/sheet_grid.h"

namespace rwd::xlsx {

// The `t` attribute of a cell.
enum class CellType : std::uint8_t {
    Number,         // absent or "n"
    SharedString,   // "s": the value is an index into the shared strings
    InlineString,   // "inlineStr": the text of <is>
    FormulaString,  // "str": a formula's text result
    Boolean,        // "b"
    Error,          // "e"
    IsoDate,        // "d": an ISO 8601 date-time
};

struct ScannedCell {
    std::uint32_t row = 0;  // 0-based
    std::uint32_t column = 0;
    std::uint32_t style = 0;  // index into the cell formats
    CellType type = CellType::Number;
    // For an inline string the text of its <t> elements (phonetic runs left
    // out), for every other type the text of <v>; entities decoded, valid
    // UTF-8, valid during the call only.
    std::string_view value;
};

// Receives a worksheet's rows and cells in document order. Rows come in
// strictly increasing order, cells of a row in strictly increasing columns.
class SheetSink {
  public:
    virtual ~SheetSink() = default;
    virtual void row_start(std::uint32_t row) = 0;
    virtual void cell(const ScannedCell& cell) = 0;
    virtual void row_end() = 0;
};

// Thrown by a block scanner that needs what came before its block.
struct BlockNeedsContext {};

// A streaming scanner for worksheet XML, much faster than a general parser on
// large sheets: it looks only at <sheetData>, its rows and cells, and checks
// that elements nest and close. Bytes may be fed split anywhere. Comments,
// processing instructions and CDATA are understood; a document type
// declaration is refused. Bad XML and impossible cells are PartErrors.
class SheetScanner {
  public:
    explicit SheetScanner(SheetSink& sink) : sink_(sink) {}

    void feed(std::string_view bytes);
    // The document must be complete.
    void finish();

    // A scanner for a block of a worksheet cut just after the end of a row: it
    // starts between two rows of <sheetData> without knowing the rows before,
    // and throws BlockNeedsContext at anything that depends on them (a first
    // row without a number, the end of <sheetData>).
    static SheetScanner for_block(SheetSink& sink);
    // Between two rows of <sheetData> with nothing carried over: where a block starts.
    bool between_rows() const;
    // Whether `block`, a block scanner fed exactly the bytes that follow, read
    // them as this scanner would, so that it may take over with continue_after.
    bool can_continue_after(const SheetScanner& block) const;
    void continue_after(const SheetScanner& block);

  private:
    static constexpr std::size_t kMaxDepth = 256;  // nesting, against hostile sheets
    enum class Role : std::uint8_t { Other, SheetData, Row, Cell, Value, InlineString, Run, Text };
    enum class Mode : std::uint8_t { Markup, Comment, Instruction, CData };
    struct Frame {
        std::uint32_t name_offset;
        Role role;
    };
    struct Attributes {
        std::string_view r, t, s;
        bool escaped = false;  // one of them holds an entity
    };

    const char* process(const char* p, const char* end);
    const char* skip_until(const char* p, const char* end, std::string_view terminator);
    const char* append_text(const char* p, const char* stop, bool complete);
    void append_raw(const char* p, const char* q);
    void append_entity(std::string_view entity, std::string& out);
    const char* markup(const char* p, const char* end);
    const char* start_tag(const char* p, const char* end);
    const char* end_tag(const char* p, const char* end);
    Role role_of(std::string_view local) const;
    bool collects(Role role) const;
    void begin_element(Role role, const Attributes& attributes);
    void start_cell(const Attributes& attributes);
    std::string_view attribute_text(const Attributes& attributes, std::string_view attribute);
    void close_element();
    void end_cell(std::string_view value);
    const char* quick_row(const char* p, const char* end);
    const char* quick_cell(const char* p, const char* end);
    std::string_view decoded(std::string_view attribute);
    [[noreturn]] void fail(const std::string& detail) const;

    SheetSink& sink_;
    std::string pending_;  // an unfinished piece of markup carried to the next feed
    std::string names_;    // qualified names of the open elements, back to back
    std::vector<Frame> stack_;
    Mode mode_ = Mode::Markup;
    bool collecting_ = false;  // inside <v> or an inline string's <t>
    bool after_cr_ = false;    // the last text byte was a CR (CR LF reads as one line end)
    bool root_closed_ = false;
    std::int64_t row_ = -1;
    std::int64_t column_ = -1;
    bool block_ = false;           // a block scanner
    std::int64_t first_row_ = -1;  // a block scanner's first row
    ScannedCell cell_;
    std::string value_;
    std::string scratch_;
};

}  // namespace rwd::xlsx
