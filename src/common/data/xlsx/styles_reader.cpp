/*
 * Turns the styles part into one flag per cell format, telling whether it shows a date.
 * StylesHandler collects number formats and cell formats in a single pass; read_date_styles joins
 * them only after the parse, so the order of the two sections does not matter.
 */
#include "common/data/xlsx/styles_reader.h"

#include <charconv>
#include <map>

#include "common/data/xlsx/number_format.h"
#include "common/data/xlsx/workbook_parts.h"
#include "common/data/xlsx/xml_part_parser.h"

namespace rwd::xlsx {
namespace {

// from_chars leaves value at 0 on empty, non-numeric or overflowing text; "14x" gives 14.
int number_or_zero(std::string_view text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

class StylesHandler : public XmlHandler {
  public:
    std::map<int, bool> custom_is_date;  // numFmtId -> shows a date
    std::vector<int> cell_formats;       // numFmtId per cellXfs entry

    void start(std::string_view local, const XmlAttributes& a) override {
        if (local == "numFmt") {
            custom_is_date[number_or_zero(a.get("numFmtId").value_or(""))] =
                is_date_format_code(a.get("formatCode").value_or(""));
        } else if (local == "cellXfs") {
            // xf elements also occur under cellStyleXfs, which a cell's s index does not count.
            in_cell_xfs_ = true;
        } else if (local == "xf" && in_cell_xfs_) {
            // An xf without numFmtId still takes its place as format 0, since position is the
            // index.
            cell_formats.push_back(number_or_zero(a.get("numFmtId").value_or("")));
        }
    }
    void end(std::string_view local) override {
        if (local == "cellXfs")
            in_cell_xfs_ = false;
    }

  private:
    bool in_cell_xfs_ = false;
};

}  // namespace

std::vector<bool> read_date_styles(const ZipArchive& archive, const std::string& part) {
    StylesHandler handler;
    parse_xml_part(archive, part, kMaxStylesBytes, handler);
    std::vector<bool> is_date;
    is_date.reserve(handler.cell_formats.size());
    for (const int id : handler.cell_formats) {
        // A format the workbook defines itself wins over the built-in of the same id.
        const auto custom = handler.custom_is_date.find(id);
        is_date.push_back(custom != handler.custom_is_date.end() ? custom->second
                                                                 : is_builtin_date_format(id));
    }
    return is_date;
}

}  // namespace rwd::xlsx
