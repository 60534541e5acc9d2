#include <gtest/gtest.h>

#include "common/data/xlsx/number_format.h"
#include "common/data/xlsx/ooxml_escape.h"
#include "common/data/xlsx/workbook_parts.h"

namespace rwd::xlsx {
namespace {

TEST(NumberFormat, BuiltInDateIdsAreFourteenToTwentyTwoAndFortyFiveToFortySeven) {
    for (int id = 0; id < 200; ++id) {
        const bool expected = (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
        EXPECT_EQ(is_builtin_date_format(id), expected) << id;
    }
}

TEST(NumberFormat, DateTokensCountOnlyOutsideQuotesBracketsAndEscapes) {
    const struct {
        const char* code;
        bool date;
    } cases[] = {
        {"yyyy-mm-dd", true},
        {"DD/MM/YYYY", true},
        {"d-mmm-yy", true},
        {"hh:mm:ss", true},
        {"h:mm AM/PM", true},
        {"mm:ss.0", true},
        {"[$-410]dd/mm/yyyy;@", true},
        {"[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", true},
        {"[Red]yyyy-mm-dd", true},
        {"yyyy\"-\"mm", true},
        {"General", false},
        {"0.00", false},
        {"#,##0_);[Red](#,##0)", false},
        {"0.00E+00", false},
        {"@", false},
        {"0\" days\"", false},
        {"0.0 \\h", false},
        {"#,##0 _m", false},
        {"**0", false},
        {"[Red]0.00", false},
        {"[$€-410] #,##0.00", false},
        {"0;[Red]-0;\"zero\";@", false},
        {"0.00;yyyy", false},  // only the first section formats positive numbers
        {"[h]:mm:ss", false},  // elapsed time: a duration, not a date
        {"[mm]:ss", false},
        {"[SS]", false},
        {"\"unclosed", false},
        {"[unclosed", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_date_format_code(c.code), c.date) << c.code;
}

TEST(OoxmlEscape, DecodesCodeUnitsAndKeepsEverythingElse) {
    const struct {
        const char* raw;
        const char* decoded;
    } cases[] = {
        {"plain", "plain"},
        {"a_x000D_b", "a\rb"},
        {"_x000a__x0009_", "\n\t"},
        {"_x005F_x000D_", "_x000D_"},
        {"_x005f_", "_"},
        {"_x00E8_", "è"},
        {"_xD83D__xDE00_", "😀"},
        {"_xD83D_", "\xEF\xBF\xBD"},  // a lone surrogate
        {"_x00G1_ _x12_ x000D_ _x000D", "_x00G1_ _x12_ x000D_ _x000D"},
        {"__x0041__", "_A_"},
        {"", ""},
    };
    std::string scratch;
    for (const auto& c : cases)
        EXPECT_EQ(decode_ooxml_escapes(c.raw, scratch), c.decoded) << c.raw;
}

TEST(WorkbookParts, ResolvesRelationshipTargets) {
    const struct {
        const char* source;
        const char* target;
        const char* part;
    } cases[] = {
        {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "./worksheets/../worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "../other/s.xml", "other/s.xml"},
        {"xl/workbook.xml", "../../../s.xml", "s.xml"},
        {"xl/workbook.xml", "worksheets/Foglio%201.xml", "xl/worksheets/Foglio 1.xml"},
        {"xl/workbook.xml", "a%2", "xl/a%2"},
        {"", "xl/workbook.xml", "xl/workbook.xml"},
        {"", "/xl/workbook.xml", "xl/workbook.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolve_target(c.source, c.target), c.part) << c.target;
}

}  // namespace
}  // namespace rwd::xlsx
