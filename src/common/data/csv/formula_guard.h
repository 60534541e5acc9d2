#pragma once

#include <string_view>

// A text that a spreadsheet would run as a formula is written to CSV with one
// more apostrophe in front, and read back without it.
namespace rwd {

// `=`, `+`, `-` or `@` after any run of apostrophes: the run is included, so
// that the apostrophe added in front can always be told apart.
inline bool starts_like_formula(std::string_view text) {
    const std::size_t first = text.find_first_not_of('\'');
    if (first == std::string_view::npos)
        return false;
    const char c = text[first];
    return c == '=' || c == '+' || c == '-' || c == '@';
}

// A field as read from a CSV, without the apostrophe its writer added.
inline std::string_view without_formula_guard(std::string_view field) {
    if (field.starts_with('\'') && starts_like_formula(field.substr(1)))
        field.remove_prefix(1);
    return field;
}

}  // namespace rwd
