#include "common/data/xlsx/iso_datetime.h"

namespace rwd::xlsx {
namespace {

// Reads exactly `count` digits at text[pos].
std::optional<int> digits(std::string_view text, std::size_t pos, std::size_t count) {
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::optional<DateTime> parse_iso_datetime(std::string_view text) {
    if (text.ends_with('Z'))
        text.remove_suffix(1);
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    if (!year || !month || !day || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    if (text.size() == 10)
        return DateTime::from_parts(*year, *month, *day);

    if (text[10] != 'T' || text.size() < 16 || text[13] != ':')
        return std::nullopt;
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    if (!hour || !minute)
        return std::nullopt;
    std::optional<int> second = 0;
    int micros = 0;
    if (text.size() > 16) {
        if (text[16] != ':')
            return std::nullopt;
        second = digits(text, 17, 2);
        if (!second)
            return std::nullopt;
        if (text.size() > 19) {
            if (text[19] != '.' || text.size() == 20)
                return std::nullopt;
            int scale = 100000;
            for (std::size_t i = 20; i < text.size(); ++i) {
                if (text[i] < '0' || text[i] > '9')
                    return std::nullopt;
                micros += (text[i] - '0') * scale;
                scale /= 10;
            }
        }
    }
    return DateTime::from_parts(*year, *month, *day, *hour, *minute, *second, micros);
}

}  // namespace rwd::xlsx
