#include "prep/column_names.h"

#include <unordered_map>

#include "common/data/error.h"
#include "common/data/unicode_case.h"
#include "prep/unicode_words.h"

namespace rwd {
namespace {

std::string collapse_underscores(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != '_' || out.empty() || out.back() != '_')
            out.push_back(c);
    }
    return out;
}

std::string heading_text(const Table& table, std::size_t c) {
    const Cell& name = table.name(c);
    if (name.is_missing())
        return "Unnamed: " + std::to_string(c);
    if (name.kind() != Kind::Text) {
        throw Error("l'intestazione della colonna " + std::to_string(c + 1) + " non è un testo: " +
                    cell_text(name) + " (" + std::string(kind_name(name.kind())) + ")");
    }
    return name.text();
}

}  // namespace

std::string normalize_column_name(std::string_view heading) {
    return std::string(
        trim_underscores(collapse_underscores(replace_non_word(lower_case(heading), '_'))));
}

Table normalize_columns(Table table) {
    std::unordered_map<std::string, std::string> heading_of;
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        const std::string heading = heading_text(table, c);
        std::string name = normalize_column_name(heading);
        const auto [seen, fresh] = heading_of.emplace(name, heading);
        if (!fresh) {
            throw Error("le intestazioni '" + seen->second + "' e '" + heading +
                        "' diventano entrambe '" + name + "'");
        }
        table.rename_column(c, Cell(std::move(name)));
    }
    return table;
}

std::optional<std::size_t> find_normalized_column(const Table& table, std::string_view name) {
    if (const auto exact = table.find(name))
        return exact;
    const std::string wanted = lower_case(name);
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        if (lower_case(table.name_text(c)).find(wanted) != std::string::npos)
            return c;
    }
    return std::nullopt;
}

}  // namespace rwd
