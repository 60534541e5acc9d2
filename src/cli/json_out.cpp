/*
 * Streams a JSON object to an output stream, member by member. The constructor writes the opening
 * brace, each member goes through `start`, which picks the separator from `empty_`, and the caller
 * must finish with `end`, as no destructor closes the object.
 */
#include "cli/json_out.h"

#include "cli/json_table.h"

namespace rwd {

JsonOut::JsonOut(std::ostream& out, Layout layout) : out_(out), layout_(layout) {
    out_ << '{';
}

void JsonOut::write(const nlohmann::ordered_json& value) {
    out_ << value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonOut::start(std::string_view first, std::string_view next, std::string_view key,
                    std::string_view colon) {
    out_ << (empty_ ? first : next);
    empty_ = false;
    // The key is written as a JSON value, which gives it quotes and escapes.
    write(key);
    out_ << colon;
}

void JsonOut::start_line(std::string_view key) {
    // In Lines the first member gets no line break, so it follows the brace directly.
    if (layout_ == Layout::Indented)
        start("\n  ", ",\n  ", key, ": ");
    else
        start("", ",\n", key, ": ");
}

JsonOut& JsonOut::line(std::string_view key, const nlohmann::ordered_json& value) {
    start_line(key);
    write(value);
    return *this;
}

JsonOut& JsonOut::line(std::string_view key, const Table& table) {
    start_line(key);
    write_table_json(out_, table);
    return *this;
}

JsonOut& JsonOut::line(std::string_view key, const std::optional<Table>& table) {
    // `nullptr` selects the JSON overload, which writes null.
    return table ? line(key, *table) : line(key, nullptr);
}

JsonOut& JsonOut::same_line(std::string_view key, const nlohmann::ordered_json& value) {
    start("", ", ", key, ": ");
    write(value);
    return *this;
}

JsonOut& JsonOut::compact_members(const nlohmann::ordered_json& object) {
    for (const auto& [key, value] : object.items()) {
        start("", ",", key, ":");
        write(value);
    }
    return *this;
}

void JsonOut::end() {
    out_ << (layout_ == Layout::Indented ? "\n}\n" : "}\n");
}

}  // namespace rwd
