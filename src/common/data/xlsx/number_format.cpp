#include "common/data/xlsx/number_format.h"

namespace rwd::xlsx {
namespace {

bool is_elapsed_tag(std::string_view tag) {
    if (tag.empty())
        return false;
    const char first = static_cast<char>(tag[0] | 0x20);
    if (first != 'h' && first != 'm' && first != 's')
        return false;
    for (const char c : tag) {
        if (static_cast<char>(c | 0x20) != first)
            return false;
    }
    return true;
}

}  // namespace

bool is_builtin_date_format(int id) {
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

bool is_date_format_code(std::string_view code) {
    bool has_token = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        switch (c) {
            case ';':
                return has_token;
            case '"': {
                const std::size_t close = code.find('"', i + 1);
                if (close == std::string_view::npos)
                    return has_token;
                i = close;
                break;
            }
            case '[': {
                const std::size_t close = code.find(']', i + 1);
                if (close == std::string_view::npos)
                    return has_token;
                if (is_elapsed_tag(code.substr(i + 1, close - i - 1)))
                    return false;
                i = close;
                break;
            }
            // The next character is literal: escaped, a padding width or a fill.
            case '\\':
            case '_':
            case '*':
                ++i;
                break;
            default:
                switch (c | 0x20) {
                    case 'y':
                    case 'm':
                    case 'd':
                    case 'h':
                    case 's':
                        has_token = true;
                        break;
                    default:
                        break;
                }
        }
    }
    return has_token;
}

}  // namespace rwd::xlsx
