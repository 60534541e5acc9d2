#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string_view>

#include "common/data/table.h"

namespace rwd {

// One JSON object written member by member as it is produced, so that a table in it
// streams a row at a time (write_table_json) and is never held as text. Small values are
// nlohmann documents, written compactly; texts that are not valid UTF-8 get U+FFFD. The
// layout is each command's own, kept exactly:
//   Lines     {"a": 1, "b": 2,\n"t": {...}}\n      a member starts a line when asked to
//   Indented  {\n  "a": 1,\n  "t": {...}\n}\n      every member on a line of its own
class JsonOut {
  public:
    enum class Layout { Lines, Indented };

    explicit JsonOut(std::ostream& out, Layout layout = Layout::Lines);
    JsonOut(const JsonOut&) = delete;
    JsonOut& operator=(const JsonOut&) = delete;

    // A member that starts a line (in Lines, the first one shares the line of the brace).
    JsonOut& line(std::string_view key, const nlohmann::ordered_json& value);
    JsonOut& line(std::string_view key, const Table& table);
    // A table that was not computed is null.
    JsonOut& line(std::string_view key, const std::optional<Table>& table);

    // A member after the previous one on the same line: ", " and ": " between.
    JsonOut& same_line(std::string_view key, const nlohmann::ordered_json& value);

    // The members of a small object on the current line, as nlohmann's compact form
    // writes them: "," and ":" without blanks.
    JsonOut& compact_members(const nlohmann::ordered_json& object);

    // Closes the object and its line.
    void end();

  private:
    // Writes what precedes a member's value: `first` or `next` by its place, key and colon.
    void start(std::string_view first, std::string_view next, std::string_view key,
               std::string_view colon);
    void start_line(std::string_view key);
    void write(const nlohmann::ordered_json& value);

    std::ostream& out_;
    Layout layout_;
    bool empty_ = true;
};

}  // namespace rwd
