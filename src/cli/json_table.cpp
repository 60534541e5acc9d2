#include "cli/json_table.h"

namespace rwd {
namespace {

void write_cell(std::ostream& out, const CellView& cell) {
    out << cell_json(cell).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

nlohmann::json cell_json(const CellView& cell) {
    switch (cell.kind) {
        case Kind::Missing:
            return nullptr;
        case Kind::Integer:
            return cell.integer;
        // nlohmann writes whole reals with ".0" and non-finite ones as null.
        case Kind::Real:
            return cell.real;
        case Kind::Text:
            return std::string(cell.text);
        case Kind::DateTime: {
            const DateTime value = cell.datetime();
            return value.format(value.microsecond() != 0 ? "%Y-%m-%dT%H:%M:%S.%f"
                                                         : "%Y-%m-%dT%H:%M:%S");
        }
        case Kind::Boolean:
            return cell.integer != 0;
    }
    return nullptr;
}

void write_table_json(std::ostream& out, const Table& table) {
    out << "{\"columns\": [";
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        if (c > 0)
            out << ", ";
        write_cell(out, view_of(table.name(c)));
    }
    // One row a line keeps large outputs workable with line-based tools.
    out << "], \"rows\": [";
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        out << (r > 0 ? ",\n[" : "\n[");
        for (std::size_t c = 0; c < table.column_count(); ++c) {
            if (c > 0)
                out << ", ";
            write_cell(out, table.view(r, c));
        }
        out << ']';
    }
    out << (table.row_count() > 0 ? "\n]}" : "]}");
}

}  // namespace rwd
