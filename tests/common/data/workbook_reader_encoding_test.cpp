/*
 * Checks that the workbook reader turns sheets and shared strings in several character encodings
 * into the right UTF-8 table, and that it refuses bytes it cannot decode with a message saying
 * what is wrong. The helpers build XML text in layers: a sheet or string table, then a declaration
 * in front, then for some cases a conversion to UTF-16. The result replaces a part of a small
 * package, which is read and judged by its table lines or its error. The declaration converts
 * nothing, so a case must supply bytes that match it, or clash with it on purpose.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/data/error.h"
#include "common/data/workbook_reader.h"
#include "xlsx_package.h"

namespace rwd::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// UTF-16 code units of a UTF-8 text, each as two bytes in the order asked.
std::string utf16(std::string_view utf8, bool little_endian) {
    // The byte order mark comes first: U+FEFF written in the chosen order, which tells a reader
    // the order of the units after it.
    std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    const auto put = [&](char16_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += little_endian ? low : high;
        out += little_endian ? high : low;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone gives the number of continuation bytes, so the input has to be
        // whole, valid UTF-8. The shifted mask strips the length bits: for "è", C3 A8, extra is 1,
        // C3 & 1F gives 3, and 3 << 6 | 28 gives E8.
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<std::size_t>(extra) + 1;
        if (cp >= 0x10000) {
            // Code points past FFFF need a surrogate pair: 1F600 (😀) less 10000 is F600, whose
            // upper ten bits give D83D and lower ten DE00.
            put(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            put(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            put(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string declared(const std::string& encoding, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\" standalone=\"yes\"?>\r\n" + body;
}

// A sheet with the heading "nome" and one inline text `text` (bytes as given).
std::string sheet_of(const std::string& text) {
    // Rows and cells carry no r attribute, so their places come from their order; the text lands
    // in A2, the cell that the refusal messages name.
    return "<worksheet xmlns=\"" + kMain +
           "\"><sheetData><row><c t=\"inlineStr\"><is><t>nome</t></is></c></row>"
           "<row><c t=\"inlineStr\"><is><t>" +
           text + "</t></is></c></row></sheetData></worksheet>";
}

// The same with the text as shared string 0.
std::string sheet_of_shared() {
    return "<worksheet xmlns=\"" + kMain +
           "\"><sheetData><row><c t=\"inlineStr\"><is><t>nome</t></is></c></row>"
           "<row><c t=\"s\"><v>0</v></c></row></sheetData></worksheet>";
}

std::string shared_of(const std::string& text) {
    return "<sst xmlns=\"" + kMain + "\"><si><t>" + text + "</t></si></sst>";
}

// The sheet is replaced in each package, the shared strings only when given. Otherwise the
// placeholder stays, and no cell points to it because sheet_of keeps its text inline.
Parts with_parts(const std::string& sheet, const std::string& shared = {}) {
    WorkbookSpec spec;
    spec.shared_strings = {"(sostituito)"};
    Parts parts = workbook_parts(spec);
    parts["xl/worksheets/sheet1.xml"] = sheet;
    if (!shared.empty())
        parts["xl/sharedStrings.xml"] = shared;
    return parts;
}

// These letters exist in ISO-8859-1. The quotes, dash and signs of the text below do not, and
// windows-1252 has them between 80 and 99.
const std::string kAccents = "caffè àèìòù É";
const std::string kSymbols = "€ 5 “virgolette” ‘singole’ – fine… Œ ™";

TEST(WorkbookReaderEncoding, HonoursTheDeclaredEncodingOfEveryPart) {
    // A hex escape swallows every hex digit that follows, so a byte must not stand right before a
    // digit or a letter from a to f; split the literal there. In the ISO-8859-15 case A4, BD and
    // A6 must give €, œ and Š, where ISO-8859-1 has other signs.
    const struct {
        const char* form;
        Parts parts;
        std::string expected;
    } cases[] = {
        {"ISO-8859-1 worksheet",
         with_parts(declared("ISO-8859-1", sheet_of("caff\xE8 \xE0\xE8\xEC\xF2\xF9 \xC9"))),
         kAccents},
        {"latin1 alias, lower case",
         with_parts(declared("latin1", sheet_of("caff\xE8 \xE0\xE8\xEC\xF2\xF9 \xC9"))), kAccents},
        {"windows-1252 worksheet",
         with_parts(declared("windows-1252",
                             sheet_of("\x80 5 \x93virgolette\x94 \x91singole\x92 \x96 fine\x85 "
                                      "\x8C \x99"))),
         kSymbols},
        {"ISO-8859-15 worksheet", with_parts(declared("ISO-8859-15", sheet_of("\xA4 \xBD\xA6"))),
         "€ œŠ"},
        {"UTF-16LE worksheet with its mark",
         with_parts(utf16(declared("UTF-16", sheet_of(kAccents + " 😀 日本")), true)),
         kAccents + " 😀 日本"},
        {"UTF-16BE worksheet with its mark",
         with_parts(utf16(declared("UTF-16", sheet_of(kSymbols + " 😀")), false)), kSymbols + " 😀"},
        {"UTF-8 worksheet with its mark and declaration",
         with_parts("\xEF\xBB\xBF" + declared("UTF-8", sheet_of(kAccents))), kAccents},
        {"windows-1252 shared strings",
         with_parts(sheet_of_shared(),
                    declared("windows-1252", shared_of("\x80 5 \x93virgolette\x94 \x91singole\x92 "
                                                       "\x96 fine\x85 \x8C \x99"))),
         kSymbols},
        {"ISO-8859-1 shared strings",
         with_parts(sheet_of_shared(),
                    declared("ISO-8859-1", shared_of("caff\xE8 \xE0\xE8\xEC\xF2\xF9 \xC9"))),
         kAccents},
        {"UTF-16BE shared strings",
         with_parts(sheet_of_shared(), utf16(declared("UTF-16", shared_of(kAccents)), false)),
         kAccents},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_THAT(table_lines(read_parts(c.parts)), ElementsAre("t:nome", "t:" + c.expected))
                << c.form;
        } catch (const WorkbookError& e) {
            ADD_FAILURE() << c.form << ": " << e.what();
        }
    }
}

TEST(WorkbookReaderEncoding, RefusesWhatItCannotReadNamingTheEncodingOrTheCell) {
    // In the sheet messages "riga 2" is the row of the cell, as that XML is a single line; for
    // shared strings it is the line of the text, which two added newlines move from 1 to 3. The
    // lone byte 3C is half a unit. Offset 60 is even, so D8 3D goes in as one whole unit, a high
    // surrogate without its partner. C0 AF is a two-byte form of "/" and ED A0 80 encodes D800;
    // UTF-8 forbids both.
    const struct {
        const char* form;
        Parts parts;
        const char* detail;
    } cases[] = {
        {"an encoding the reader does not know", with_parts(declared("Shift_JIS", sheet_of("abc"))),
         "(xl/worksheets/sheet1.xml: codifica dei caratteri non supportata: 'Shift_JIS')"},
        {"the same in shared strings", with_parts(sheet_of_shared(), declared("EBCDIC", "<sst/>")),
         "(xl/sharedStrings.xml: codifica dei caratteri non supportata: 'EBCDIC')"},
        {"UTF-16 declared over 8-bit bytes", with_parts(declared("UTF-16", sheet_of("abc"))),
         "xl/worksheets/sheet1.xml: il testo dichiara la codifica 'UTF-16' ma non è in UTF-16"},
        {"UTF-16 cut in the middle of a character",
         with_parts(utf16(sheet_of("abc"), true) + "\x3C"), "testo UTF-16 troncato"},
        {"UTF-16 with an unpaired surrogate",
         with_parts(utf16(sheet_of("a"), false).insert(60, "\xD8\x3D")),
         "testo UTF-16 non valido (surrogato spaiato)"},
        {"a Latin-1 byte in a UTF-8 worksheet", with_parts(sheet_of("caff\xE8")),
         "(xl/worksheets/sheet1.xml: riga 2: testo non in UTF-8 valido nella cella A2)"},
        {"an overlong form in a UTF-8 worksheet", with_parts(sheet_of("a\xC0\xAF")),
         "testo non in UTF-8 valido nella cella A2"},
        {"an encoded surrogate in a UTF-8 worksheet", with_parts(sheet_of("a\xED\xA0\x80")),
         "testo non in UTF-8 valido nella cella A2"},
        {"a Latin-1 byte in UTF-8 shared strings",
         with_parts(sheet_of_shared(), shared_of("caff\xE8")),
         "(testo non in UTF-8 valido in xl/sharedStrings.xml alla riga 1)"},
        {"a character cut short by markup in UTF-8 shared strings",
         with_parts(sheet_of_shared(), "\n\n" + shared_of("caff\xC3")),
         "testo non in UTF-8 valido in xl/sharedStrings.xml alla riga 3"},
    };
    for (const auto& c : cases) {
        try {
            read_parts(c.parts);
            ADD_FAILURE() << "accepted: " << c.form;
        } catch (const WorkbookError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.detail)) << c.form;
        }
    }
}

}  // namespace
}  // namespace rwd::test
