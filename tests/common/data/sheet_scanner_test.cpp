/*
 * Feeds worksheet XML to SheetScanner in pieces of many sizes and compares what comes out with
 * fixed expectations. TraceSink turns the scanner's events into one string, and scan_in_chunks
 * drives the fixed order of calls: feed for each piece, then finish, then read the trace. Bad
 * input must instead end in a PartError whose message is checked. Two further tests write the same
 * markup with and without a namespace prefix and require equal outcomes from both.
 */
#include "common/data/xlsx/sheet_scanner.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "common/data/xlsx/part_error.h"

namespace rwd::xlsx {
namespace {

// Writes every event as text: "[3" row start (1-based), "B3 s s2 =7" a cell
// (reference, type letter, style, value), "]" row end.
class TraceSink : public SheetSink {
  public:
    // Grows over the whole scan. It is complete only once finish has returned, since a fault
    // thrown halfway leaves the events seen so far.
    std::string trace;

    void row_start(std::uint32_t row) override { trace += fmt::format("[{} ", row + 1); }
    void cell(const ScannedCell& c) override {
        // Indexed by the numeric value of the cell's type, so the order here must follow the
        // enumerators; a type added or moved there needs the same change here.
        static constexpr const char* kTypes[] = {"n", "s", "is", "str", "b", "e", "d"};
        trace += cell_reference(c.row, c.column) + " " + kTypes[static_cast<int>(c.type)] + " s" +
                 std::to_string(c.style) + " =" + std::string(c.value) + "; ";
    }
    void row_end() override { trace += "] "; }
};

// Passes on at most chunk bytes at a time, with a shorter last piece where the length does not
// divide evenly. The chunk must not be 0, or the loop would never advance. For an empty text the
// loop does not run and finish alone has to report the truncated document.
std::string scan_in_chunks(std::string_view xml, std::size_t chunk) {
    TraceSink sink;
    SheetScanner scanner(sink);
    for (std::size_t i = 0; i < xml.size(); i += chunk)
        scanner.feed(xml.substr(i, chunk));
    scanner.finish();
    return sink.trace;
}

// Gives the whole text in a single feed. The added 1 keeps the step above zero when the text is
// empty.
std::string scan(std::string_view xml) {
    return scan_in_chunks(xml, xml.size() + 1);
}

// Every awkward construct the scanner must read, in one sheet.
const std::string kRichSheet =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<!-- written by hand --><x:worksheet "
    "xmlns:x=\"http://purl.oclc.org/ooxml/spreadsheetml/main\">"
    "<x:sheetPr><x:c r=\"Z9\"><x:v>decoy</x:v></x:c></x:sheetPr>"
    "<x:dimension ref=\"A1:C2\"/>"
    "<x:sheetData>\n"
    "  <x:row r=\"1\" spans=\"1:3\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c>"
    "<x:c r='B1' s = '3' t = 'inlineStr' ><x:is><x:r><x:rPr><x:b/></x:rPr><x:t>ric</x:t></x:r>"
    "<x:r><x:t xml:space=\"preserve\">co </x:t></x:r><x:rPh sb=\"0\" eb=\"1\"><x:t>FURIGANA</x:t>"
    "</x:rPh></x:is></x:c><x:c r=\"D1\"/></x:row>\n"
    "  <x:row><x:c><x:f>1+1</x:f><x:v>2</x:v></x:c><x:c t=\"str\"><x:f>A1</x:f>"
    "<x:v>a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos; &#233;&#xE8;&#x1F600;</x:v></x:c>"
    "<x:c t=\"b\"><x:v>1</x:v></x:c><x:c t=\"e\"><x:v>#DIV/0!</x:v></x:c>"
    "<x:c t=\"n\"><x:v><![CDATA[1<2]]></x:v></x:c><x:c><x:f>B1</x:f></x:c>"
    "<x:c t=\"d\"><x:v>2024-02-29T10:30:00</x:v></x:c></x:row>\n"
    "  <x:row r=\"5\"/><x:row r=\"7\"><?pi inside?><x:c r=\"AB7\"><x:v>1<!-- note -->5</x:v></x:c>"
    "</x:row></x:sheetData><x:extLst><x:ext><x:row><x:c><x:v>9</x:v></x:c></x:row></x:ext>"
    "</x:extLst></x:worksheet>\n<!-- trailing -->";

// The second row and its cells carry no r attribute and are placed by counting on, from A2 to G2.
// Formula text is never a value: A2 reads 2, not 1+1, and F2, which has only a formula, is empty.
// In B1 the two text runs join as "ricco " and the phonetic FURIGANA is left out. The comment
// inside AB7 does not break its value, so "1" and "5" give 15. The rows and cells in sheetPr and
// extLst leave no trace.
const std::string kRichTrace =
    "[1 A1 s s0 =0; B1 is s3 =ricco ; D1 n s0 =; ] "
    "[2 A2 n s0 =2; B2 str s0 =a & b <c> \"d\" 'e' \xC3\xA9\xC3\xA8\xF0\x9F\x98\x80; "
    "C2 b s0 =1; D2 e s0 =#DIV/0!; E2 n s0 =1<2; F2 n s0 =; G2 d s0 =2024-02-29T10:30:00; ] "
    "[5 ] [7 AB7 n s0 =15; ] ";

TEST(SheetScanner, ReadsRowsAndCellsOfSheetDataOnly) {
    EXPECT_EQ(scan(kRichSheet), kRichTrace);
}

TEST(SheetScanner, GivesTheSameEventsWhereverTheBytesAreSplit) {
    // Small sizes cut the text inside tags, entities, multi-byte characters and the byte order
    // mark, so the scanner has to carry its state from one feed to the next at all of these
    // places.
    for (std::size_t chunk = 1; chunk <= 64; ++chunk) {
        ASSERT_EQ(scan_in_chunks(kRichSheet, chunk), kRichTrace) << "chunk " << chunk;
    }
    // Two pieces, split at every byte.
    for (std::size_t split = 0; split <= kRichSheet.size(); ++split) {
        TraceSink sink;
        SheetScanner scanner(sink);
        // At split 0 the first piece is empty and at the full size the second one is, so an empty
        // feed must change nothing.
        scanner.feed(std::string_view(kRichSheet).substr(0, split));
        scanner.feed(std::string_view(kRichSheet).substr(split));
        scanner.finish();
        ASSERT_EQ(sink.trace, kRichTrace) << "split at " << split;
    }
}

TEST(SheetScanner, NormalisesLineEndsAsXmlDoesAcrossChunks) {
    const std::string xml =
        "<worksheet><sheetData><row><c t=\"str\"><v>a\r\nb\rc\n&#13;d<![CDATA[e\r\nf]]>"
        "\r<!---->\ng</v></c></row></sheetData></worksheet>";
    // Both "\r\n" and a lone "\r" become one "\n", in CDATA too. The carriage return written as
    // &#13; is kept, because only literal line ends are normalised. Near the end a comment stands
    // between "\r" and "\n", so they are not a pair and give two line feeds. With one-byte chunks
    // the two halves of a real pair arrive in separate feeds and must still count as one.
    const std::string expected = "[1 A1 str s0 =a\nb\nc\n\rde\nf\n\ng; ] ";
    for (std::size_t chunk = 1; chunk <= xml.size(); ++chunk) {
        ASSERT_EQ(scan_in_chunks(xml, chunk), expected) << "chunk " << chunk;
    }
}

std::string sheet(std::string_view rows) {
    return "<worksheet><sheetData>" + std::string(rows) + "</sheetData></worksheet>";
}

TEST(SheetScanner, RefusesBadXmlAndImpossibleCellsWithADescription) {
    // Limits are tried from both sides. Row 1048576 is accepted, but a plain row after it is
    // "troppe righe", and r="1048577" is refused as a number. XFD is likewise the last column:
    // XFE1 is an invalid reference, and a cell without one after XFD1 is "troppe colonne". Among
    // character references, D800 is a surrogate and 110000 lies just past the last Unicode code
    // point.
    const struct {
        std::string xml;
        // A fragment to find in the message, not the whole of it, so any text around it is free to
        // change.
        const char* detail;
    } cases[] = {
        {"", "XML troncato"},
        {"<worksheet><sheetData>", "XML troncato"},
        {sheet("<row><c><v>1</v></c>"), "chiusura inattesa '</sheetData>'"},
        {sheet("<row><c><v>1</x></c></row>"), "chiusura inattesa '</x>'"},
        {sheet("<row><c><v>1</v></c></row>") + "<!-- open", "XML troncato"},
        {sheet("<row><c><v>&nbsp;</v></c></row>"), "entità XML sconosciuta 'nbsp'"},
        {sheet("<row><c><v>a & b</v></c></row>"), "entità XML non valida"},
        {sheet("<row><c><v>&#0;</v></c></row>"), "riferimento a carattere non valido"},
        {sheet("<row><c><v>&#xD800;</v></c></row>"), "riferimento a carattere non valido"},
        {sheet("<row><c><v>&#x110000;</v></c></row>"), "riferimento a carattere non valido"},
        {"<!DOCTYPE w [<!ENTITY a \"b\">]>" + sheet(""), "DTD non ammessa"},
        {sheet("<row><c t=\"x\"><v>1</v></c></row>"), "riga 1: tipo di cella sconosciuto 'x'"},
        {sheet("<row r=\"0\"/>"), "numero di riga non valido '0'"},
        {sheet("<row r=\"a\"/>"), "numero di riga non valido 'a'"},
        {sheet("<row r=\"1048577\"/>"), "numero di riga non valido '1048577'"},
        {sheet("<row r=\"1048576\"/><row/>"), "troppe righe"},
        {sheet("<row r=\"3\"/><row r=\"2\"/>"), "la riga 2 viene dopo la riga 3"},
        {sheet("<row r=\"3\"/><row r=\"3\"/>"), "la riga 3 viene dopo la riga 3"},
        {sheet("<row><c r=\"B1\"/><c r=\"A1\"/></row>"), "la cella 'A1' viene dopo la cella B1"},
        {sheet("<row><c r=\"1A\"/></row>"), "riferimento di cella non valido '1A'"},
        {sheet("<row><c r=\"XFE1\"/></row>"), "riferimento di cella non valido 'XFE1'"},
        {sheet("<row><c r=\"XFD1\"/><c/></row>"), "troppe colonne"},
        {sheet("<row><c s=\"-1\"/></row>"), "stile di cella non valido '-1'"},
        {sheet("<row><c r=\"A1\"r=\"A1\"/></row>"), "XML non valido nel tag 'c'"},
        {sheet("<row><c r=A1/></row>"), "XML non valido nel tag 'c'"},
        {sheet("<row><c r=\"<\"/></row>"), "'<' in un attributo"},
        {sheet("<row>< c/></row>"), "'<' fuori posto"},
        {sheet("") + "<worksheet/>", "contenuto dopo la fine del documento"},
    };
    for (const auto& c : cases) {
        // The whole text at once, single bytes and pieces of seven: a fault must be described
        // alike however its bytes arrive. The added 1 again keeps the step above zero for the
        // empty document in the first case.
        for (const std::size_t chunk : {c.xml.size() + 1, std::size_t{1}, std::size_t{7}}) {
            try {
                scan_in_chunks(c.xml, chunk);
                // Reached only when the scan did not throw. It records the failure and lets the
                // loop go on to the remaining cases.
                ADD_FAILURE() << "accepted: " << c.xml;
            } catch (const PartError& e) {
                EXPECT_NE(std::string(e.what()).find(c.detail), std::string::npos)
                    << c.xml << " (chunk " << chunk << ") -> " << e.what();
            }
        }
    }
}

// Cells in the default namespace take a short path; the same cells with a prefix
// take the general one. Both must read every form, and refuse every fault, alike.
TEST(SheetScanner, ReadsCommonCellsAsTheGeneralPathDoes) {
    // Each {p} marks where a prefix may go. Valid and faulty forms are mixed on purpose, as the
    // test states no expected value, only that both spellings end alike. Many forms differ
    // slightly from the plainest cell: single quotes, two spaces, an unlisted attribute before r,
    // an entity inside a reference, or a comment inside a value.
    const char* const cells[] = {
        R"(<{p}c r="A1" s="2" t="s"><{p}v>3</{p}v></{p}c>)",
        R"(<{p}c r="B1"/><{p}c r="C1"></{p}c><{p}c/>)",
        R"(<{p}c t="inlineStr"><{p}is><{p}t>abc</{p}t></{p}is></{p}c>)",
        R"(<{p}c t="inlineStr"><{p}v>9</{p}v></{p}c><{p}c t="n"><{p}is><{p}t>x</{p}t></{p}is></{p}c>)",
        R"(<{p}c t="str"><{p}v>a&amp;b</{p}v></{p}c><{p}c t="str"><{p}v>a)"
        "\r\n"
        R"(b</{p}v></{p}c>)",
        R"(<{p}c r="A&#49;"><{p}v>1</{p}v></{p}c><{p}c  r="B1" ><{p}v> 7 </{p}v></{p}c>)",
        R"(<{p}c r='A1'><{p}v>1</{p}v></{p}c><{p}c cm="1" r="B1"><{p}v>2</{p}v></{p}c>)",
        R"(<{p}c r="A1"><{p}f>1+1</{p}f><{p}v>2</{p}v></{p}c><{p}c t="str"><{p}v></{p}v></{p}c>)",
        R"(<{p}c><{p}v>é</{p}v></{p}c><{p}c><{p}v>1</{p}v> </{p}c>)",
        R"(<{p}c t="inlineStr"><{p}is><{p}t xml:space="preserve"> a </{p}t></{p}is></{p}c>)",
        R"(<{p}c t="inlineStr"><{p}is><{p}t>a</{p}t><{p}t>b</{p}t></{p}is></{p}c>)",
        R"(<{p}c><{p}v>1</{p}v><{p}v>2</{p}v></{p}c><{p}c><{p}v>1<!---->2</{p}v></{p}c>)",
        R"(<{p}c r="B1"/><{p}c r="A1"/>)",
        R"(<{p}c t="x"><{p}v>1</{p}v></{p}c>)",
        R"(<{p}c s="1.5"/>)",
        R"(<{p}c r="1A"/>)",
        "<{p}c><{p}v>\xC3</{p}v></{p}c>",
        R"(<{p}c t=""><{p}v>1</{p}v></{p}c><{p}c s="" r=""/>)",
        R"(<{p}c r="b1" s="0012"><{p}v>1</{p}v></{p}c><{p}c r="XFD1" s="4294967295"/>)",
        R"(<{p}c r="AAAA1"/>)",
        R"(<{p}c r="XFE1"/>)",
        R"(<{p}c r="A"/><{p}c r="B2x"/>)",
        R"(<{p}c s="4294967296"/>)",
        R"(<{p}c r="A1" r="B1"/><{p}c t="s" t="n"><{p}v>1</{p}v></{p}c>)",
        R"(<{p}c r="XFD1"/><{p}c/>)",
        R"(<{p}c t="inlineStr"><{p}is><{p}t>a&amp;</{p}t></{p}is></{p}c><{p}c t="s&amp;"/>)",
    };
    // Returns the trace, or the fault's message after "!". A trace of these sheets starts with
    // "[", so a refusal can never compare equal to an accepted scan.
    const auto outcome = [](std::string_view form, std::string_view prefix) {
        // The doubled braces come out of the formatting as {p}, ready for the loop below. The form
        // goes in as an argument, so its own {p} marks are not read as format fields.
        const std::string marked = fmt::format(
            "<{{p}}worksheet><{{p}}sheetData><{{p}}row>{}</{{p}}row></{{p}}sheetData>"
            "</{{p}}worksheet>",
            form);
        std::string xml;
        for (std::size_t at = 0;;) {
            const std::size_t mark = marked.find("{p}", at);
            // When no mark is left, mark is npos and the length is larger than what remains, so
            // substr takes the rest of the text before the loop ends.
            xml += std::string_view(marked).substr(at, mark - at);
            if (mark == std::string::npos)
                break;
            xml += prefix;
            at = mark + 3;
        }
        try {
            return scan(xml);
        } catch (const PartError& e) {
            return "!" + std::string(e.what());
        }
    };
    for (const char* form : cells)
        EXPECT_EQ(outcome(form, ""), outcome(form, "x:")) << form;
}

TEST(SheetScanner, ReadsRowStartsAsTheGeneralPathDoes) {
    // Besides plain rows these hold near misses. "1&#48;" spells row 10, so row 20 may follow it;
    // "rows" begins like "row" but is another tag; "1a" is not a valid attribute name. Row 2 after
    // row 3 and row 1048577 check that order and limits hold in both spellings.
    const char* const rows[] = {
        R"(<{p}row r="2" spans="1:2" x14ac:dyDescent="0.25"><{p}c><{p}v>1</{p}v></{p}c></{p}row>)",
        R"(<{p}row><{p}c/></{p}row><{p}row r=""></{p}row><{p}row r="5" ht="15"></{p}row>)",
        R"(<{p}row r="1" r="3"></{p}row>)",
        R"(<{p}row r="1&#48;"></{p}row><{p}row r='20'></{p}row>)",
        R"(<{p}row  r="2"></{p}row><{p}row r = "3" ></{p}row><{p}row a.b="1" r="4"></{p}row>)",
        R"(<{p}row r="0"></{p}row>)",
        R"(<{p}row r="3"></{p}row><{p}row r="2"></{p}row>)",
        R"(<{p}row r="2"/><{p}row r="1048577"></{p}row>)",
        R"(<{p}row r="2" 1a="x"></{p}row>)",
        R"(<{p}row r="2" a="<"></{p}row>)",
        R"(<{p}rows r="2"></{p}rows><{p}row r="x"></{p}row>)",
    };
    const auto outcome = [](std::string_view form, std::string_view prefix) {
        std::string xml = fmt::format("<{0}worksheet><{0}sheetData>", prefix);
        for (std::size_t at = 0;;) {
            const std::size_t mark = form.find("{p}", at);
            xml += form.substr(at, mark - at);
            if (mark == std::string_view::npos)
                break;
            xml += prefix;
            at = mark + 3;
        }
        xml += fmt::format("</{0}sheetData></{0}worksheet>", prefix);
        // Declared outside the try so that traces and messages both pass through the erasing
        // below. A message quoting 'x:row' then reads 'row' and can equal the unprefixed one. The
        // test for an empty prefix matters, since searching for "" succeeds at position 0 each
        // time and the loop would never end.
        std::string result;
        try {
            result = scan(xml);
        } catch (const PartError& e) {
            result = "!" + std::string(e.what());
        }
        // A fault names the tag as written.
        for (std::size_t at; !prefix.empty() && (at = result.find(prefix)) != std::string::npos;)
            result.erase(at, prefix.size());
        return result;
    };
    for (const char* form : rows)
        EXPECT_EQ(outcome(form, ""), outcome(form, "x:")) << form;
}

TEST(SheetScanner, BoundsTheMemoryOfOneTagOrValue) {
    // The attribute alone is 2 MiB, 2097152 bytes. Fed 64 KiB at a time, the tag stays open across
    // 33 pieces, so the scanner must give up rather than go on collecting it.
    const std::string long_tag = "<worksheet a=\"" + std::string(2 << 20, 'x') + "\"/>";
    EXPECT_THROW(scan_in_chunks(long_tag, 64 * 1024), PartError);

    // A value of 17 MiB in well-formed XML: only its length can be the reason for the refusal,
    // which the check on "troppo lungo" confirms.
    const std::string long_value =
        sheet("<row><c t=\"str\"><v>" + std::string(17 << 20, 'x') + "</v></c></row>");
    try {
        scan_in_chunks(long_value, 256 * 1024);
        ADD_FAILURE() << "accepted a 17 MB cell";
    } catch (const PartError& e) {
        EXPECT_NE(std::string(e.what()).find("troppo lungo"), std::string::npos) << e.what();
    }
}

// Row and column count from zero, so {6, 1} is B7. Column letters have no zero digit: after Z (25)
// comes AA (26), and after ZZ (26 + 676 - 1 = 701) comes AAA. The last case is the far corner of a
// sheet, with 1048576 rows and 16384 columns.
TEST(SheetScanner, NamesCellsAsSpreadsheetsDo) {
    const struct {
        std::uint32_t row, column;
        const char* name;
    } cases[] = {{0, 0, "A1"},
                 {6, 1, "B7"},
                 {0, 25, "Z1"},
                 {0, 26, "AA1"},
                 {0, 701, "ZZ1"},
                 {0, 702, "AAA1"},
                 {1048575, 16383, "XFD1048576"}};
    for (const auto& c : cases)
        EXPECT_EQ(cell_reference(c.row, c.column), c.name);
}

}  // namespace
}  // namespace rwd::xlsx
