#pragma once

#include <fmt/format.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace rwd::xlsx {

// A defect inside one workbook: what() is the detail that read_workbook puts in
// brackets after "<file> non è un file .xlsx leggibile".
class PartError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A piece of the file's text for a message, in quotes and cut to a readable
// length (never inside a UTF-8 sequence).
inline std::string quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown)
        return fmt::format("'{}'", text);
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return fmt::format("'{}...'", text.substr(0, cut));
}

}  // namespace rwd::xlsx
