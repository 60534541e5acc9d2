#pragma once

#include <array>
#include <cstddef>

namespace rwd {

// The bytes 0x80 to 0xFF of the single-byte encodings that workbook parts and
// text extracts come in, as Unicode code points and as their UTF-8 forms.
using CodePoints = std::array<char16_t, 128>;

constexpr CodePoints latin1() {
    CodePoints cps{};
    for (std::size_t i = 0; i < cps.size(); ++i)
        cps[i] = static_cast<char16_t>(0x80 + i);
    return cps;
}

constexpr CodePoints latin9() {
    CodePoints cps = latin1();
    cps[0xA4 - 0x80] = 0x20AC;
    cps[0xA6 - 0x80] = 0x0160;
    cps[0xA8 - 0x80] = 0x0161;
    cps[0xB4 - 0x80] = 0x017D;
    cps[0xB8 - 0x80] = 0x017E;
    cps[0xBC - 0x80] = 0x0152;
    cps[0xBD - 0x80] = 0x0153;
    cps[0xBE - 0x80] = 0x0178;
    return cps;
}

// The five bytes windows-1252 leaves unassigned keep their C1 code points, as
// Windows itself converts them: nothing is lost or replaced.
constexpr CodePoints windows1252() {
    CodePoints cps = latin1();
    constexpr std::array<char16_t, 32> kRow8And9 = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (std::size_t i = 0; i < kRow8And9.size(); ++i)
        cps[i] = kRow8And9[i];
    return cps;
}

constexpr std::array<std::array<char, 4>, 128> utf8_forms(const CodePoints& cps) {
    std::array<std::array<char, 4>, 128> forms{};
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const char16_t cp = cps[i];
        if (cp < 0x800) {
            forms[i] = {2, static_cast<char>(0xC0 | (cp >> 6)),
                        static_cast<char>(0x80 | (cp & 0x3F))};
        } else {
            forms[i] = {3, static_cast<char>(0xE0 | (cp >> 12)),
                        static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                        static_cast<char>(0x80 | (cp & 0x3F))};
        }
    }
    return forms;
}

}  // namespace rwd
