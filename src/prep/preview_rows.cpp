#include "prep/preview_rows.h"

namespace rwd {
namespace {

std::string shown(const CellView& cell) {
    switch (cell.kind) {
        case Kind::Missing:
            return {};
        case Kind::DateTime:
            return cell.datetime().has_time_of_day() ? cell.datetime().format("%Y-%m-%d %H:%M:%S")
                                                     : cell.datetime().format("%Y-%m-%d");
        default:
            return cell_text(cell.to_cell());
    }
}

}  // namespace

PreviewRows preview_rows(const Table& table) {
    PreviewRows preview;
    for (std::size_t c = 0; c < table.column_count(); ++c)
        preview.headings.push_back(table.name_text(c));
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        auto& row = preview.rows.emplace_back();
        for (std::size_t c = 0; c < table.column_count(); ++c)
            row.push_back(shown(table.view(r, c)));
    }
    return preview;
}

}  // namespace rwd
