/*
 * Turns the shared strings part of a workbook into a list of pool ids, one per item in file order.
 * The parser drives the handler with start, text and end events. Text gathers while a wanted
 * element is open, and the id is pushed when the item closes.
 */
#include "common/data/xlsx/shared_strings_reader.h"

#include "common/data/xlsx/ooxml_escape.h"
#include "common/data/xlsx/workbook_parts.h"
#include "common/data/xlsx/xml_part_parser.h"

namespace rwd::xlsx {
namespace {

class SharedStringsHandler : public XmlHandler {
  public:
    SharedStringsHandler(StringPool& pool, SharedStrings& out) : pool_(pool), out_(out) {}

    void start(std::string_view local, const XmlAttributes&) override {
        if (local == "si") {
            in_item_ = true;
            text_.clear();
        } else if (local == "rPh") {
            // A depth rather than a flag, so text stays excluded until the outermost phonetic run
            // has closed.
            ++phonetic_depth_;
        } else if (local == "t" && in_item_ && phonetic_depth_ == 0) {
            in_text_ = true;
        }
    }

    void end(std::string_view local) override {
        if (local == "t") {
            in_text_ = false;
        } else if (local == "rPh") {
            --phonetic_depth_;
        } else if (local == "si" && in_item_) {
            in_item_ = false;
            // Decoding waits for the whole item, since its text may arrive in several events and
            // runs.
            const std::string_view text = decode_ooxml_escapes(text_, scratch_);
            // Empty items push an id too: skipping one would shift the index of each later string.
            out_.ids.push_back(text.empty() ? SharedStrings::kEmptyText : pool_.intern(text));
        }
    }

    void text(std::string_view s) override {
        if (in_text_)
            text_ += s;
    }

  private:
    StringPool& pool_;
    SharedStrings& out_;
    std::string text_;
    std::string scratch_;
    bool in_item_ = false;
    bool in_text_ = false;
    int phonetic_depth_ = 0;
};

}  // namespace

SharedStrings read_shared_strings(const ZipArchive& archive, const std::string& part,
                                  StringPool& pool) {
    SharedStrings strings;
    SharedStringsHandler handler(pool, strings);
    parse_xml_part(archive, part, kMaxSharedStringsBytes, handler);
    return strings;
}

}  // namespace rwd::xlsx
