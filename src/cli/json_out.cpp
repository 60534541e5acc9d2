#include "cli/json_out.h"

#include "cli/json_table.h"

namespace rwd {

JsonOut::JsonOut(std::ostream& out, Layout layout) : out_(out), layout_(layout) {
    out_ << '{';
}

void JsonOut::write(const nlohmann::ordered_json& value) {
    out_ << value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonOut::start_line(std::string_view key) {
    if (layout_ == Layout::Indented)
        out_ << (empty_ ? "\n  " : ",\n  ");
    else if (!empty_)
        out_ << ",\n";
    empty_ = false;
    write(key);
    out_ << ": ";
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
    return table ? line(key, *table) : line(key, nullptr);
}

JsonOut& JsonOut::same_line(std::string_view key, const nlohmann::ordered_json& value) {
    if (!empty_)
        out_ << ", ";
    empty_ = false;
    write(key);
    out_ << ": ";
    write(value);
    return *this;
}

JsonOut& JsonOut::compact_members(const nlohmann::ordered_json& object) {
    for (const auto& [key, value] : object.items()) {
        if (!empty_)
            out_ << ',';
        empty_ = false;
        write(key);
        out_ << ':';
        write(value);
    }
    return *this;
}

void JsonOut::end() {
    out_ << (layout_ == Layout::Indented ? "\n}\n" : "}\n");
}

}  // namespace rwd
