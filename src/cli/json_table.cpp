#include "cli/json_table.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <iterator>

namespace rwd {
namespace {

// Only texts go through a json value: a table of half a million patients has millions
// of numbers, and a json value per cell costs an allocation. Reals are written by the
// json library's own shortest round-trip formatting, so they read exactly as it writes.
void write_cell(fmt::memory_buffer& out, const CellView& cell) {
    const auto to = std::back_inserter(out);
    switch (cell.kind) {
        case Kind::Missing:
            fmt::format_to(to, "null");
            return;
        case Kind::Integer:
            fmt::format_to(to, "{}", cell.integer);
            return;
        case Kind::Boolean:
            fmt::format_to(to, "{}", cell.integer != 0);
            return;
        case Kind::Real: {
            if (!std::isfinite(cell.real)) {
                fmt::format_to(to, "null");
                return;
            }
            std::array<char, 64> digits{};
            const char* end =
                nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), cell.real);
            out.append(digits.data(), end);
            return;
        }
        case Kind::Text:
        case Kind::DateTime:
            out.append(
                cell_json(cell).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            return;
    }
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
    fmt::memory_buffer line;
    const auto flush = [&out, &line] {
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        line.clear();
    };
    line.append(std::string_view("{\"columns\": ["));
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        if (c > 0)
            line.append(std::string_view(", "));
        write_cell(line, view_of(table.name(c)));
    }
    // One row a line keeps large outputs workable with line-based tools.
    line.append(std::string_view("], \"rows\": ["));
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        line.append(std::string_view(r > 0 ? ",\n[" : "\n["));
        for (std::size_t c = 0; c < table.column_count(); ++c) {
            if (c > 0)
                line.append(std::string_view(", "));
            write_cell(line, table.view(r, c));
        }
        line.push_back(']');
        if (line.size() > 65536)
            flush();
    }
    line.append(std::string_view(table.row_count() > 0 ? "\n]}" : "]}"));
    flush();
}

}  // namespace rwd
