#include "common/data/table_text.h"

#include <algorithm>
#include <vector>

namespace rwd {
namespace {

std::size_t code_points(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
}

std::string one_line(std::string text) {
    if (text.find_first_of("\n\r\t") == std::string::npos)
        return text;
    std::string out;
    for (const char ch : text) {
        switch (ch) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

bool is_date_column(const Column& column) {
    bool any_date = false;
    for (std::size_t r = 0; r < column.size(); ++r) {
        if (column.kind(r) == Kind::DateTime) {
            any_date = true;
        } else if (!column.is_missing(r)) {
            return false;
        }
    }
    return any_date;
}

std::vector<std::string> column_texts(const Table& table, std::size_t c,
                                      const TableTextOptions& options) {
    const Column& column = table.column(c);
    const bool dates = options.date_format && is_date_column(column);
    std::vector<std::string> texts;
    texts.reserve(column.size() + 1);
    texts.push_back(table.name(c).is_missing() ? "Unnamed: " + std::to_string(c)
                                               : one_line(table.name_text(c)));
    for (std::size_t r = 0; r < column.size(); ++r) {
        if (options.date_format && column.kind(r) == Kind::DateTime) {
            texts.push_back(column.datetime(r).format(*options.date_format));
        } else if (dates && column.is_missing(r)) {
            texts.emplace_back();
        } else {
            texts.push_back(one_line(cell_text(column.cell(r))));
        }
    }
    return texts;
}

}  // namespace

std::string table_text(const Table& table, const TableTextOptions& options) {
    const std::size_t columns = table.column_count();
    std::vector<std::vector<std::string>> texts;
    std::vector<std::size_t> widths;
    for (std::size_t c = 0; c < columns; ++c) {
        texts.push_back(column_texts(table, c, options));
        std::size_t width = 0;
        for (const std::string& t : texts.back())
            width = std::max(width, code_points(t));
        widths.push_back(width);
    }
    std::string out;
    for (std::size_t line = 0; columns > 0 && line <= table.row_count(); ++line) {
        if (line > 0)
            out += '\n';
        for (std::size_t c = 0; c < columns; ++c) {
            if (c > 0)
                out += "  ";
            const std::string& t = texts[c][line];
            out.append(widths[c] - code_points(t), ' ');
            out += t;
        }
    }
    return out;
}

}  // namespace rwd
