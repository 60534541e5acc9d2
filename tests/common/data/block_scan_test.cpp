/*
 * Checks that reading a sheet in blocks gives the same outcome as one SheetScanner reading it from
 * start to end. read turns either way of reading into one string, the table with its text pool or
 * the failure, so the tests need only compare strings. sheet generates the markup, and its row_at
 * hook lets a test damage or rewrite chosen rows. A block size of 0 selects the lone scanner,
 * whose outcome is the reference.
 */
#include "common/data/xlsx/block_scan.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/data/xlsx/part_error.h"

namespace rwd::xlsx {
namespace {

// Everything a read gives that a caller can see: headings, each cell's kind and
// stored payload (text ids included), the pool's texts in id order; or "!" and
// the failure's description.
// `broken` makes the bytes end with a failure, as a damaged archive does.
std::string read(std::string_view xml, std::size_t block_bytes, std::size_t* taken = nullptr,
                 bool broken = false) {
    // The output shows text ids, so reading in blocks must also intern the texts in the order a
    // single pass would.
    auto pool = std::make_shared<StringPool>();
    SharedStrings strings;
    // Shared string 0 is "shared", used by the heading of column B, and 1 is the empty text.
    strings.ids = {pool->intern("shared"), SharedStrings::kEmptyText};
    // Indexed by the style number of a cell: s="1" marks a date, and style 0 does not.
    const std::vector<bool> date_styles = {false, true};
    const CellDecoding decoding{&strings, &date_styles, false};
    TableBuilder builder(pool, decoding);
    SheetScanner scanner(builder);
    try {
        // Chunks are cut every 1000 bytes whatever the markup, so tags and values are split
        // between chunks, and the cuts do not line up with the block sizes under test.
        constexpr std::size_t kChunk = 1000;
        const auto produce = [&](const ChunkSink& sink) {
            for (std::size_t i = 0; i < xml.size(); i += kChunk)
                sink(xml.substr(i, kChunk));
            if (broken)
                throw PartError("archivio danneggiato");
        };
        // Both branches feed the same scanner and builder, and the finishing steps below are
        // common to them.
        if (block_bytes == 0) {
            produce([&](std::string_view chunk) { scanner.feed(chunk); });
        } else {
            BlockScan blocks(scanner, builder, decoding, 2, block_bytes);
            blocks.read(produce);
            if (taken)
                *taken = blocks.blocks_taken();
        }
        // The scanner is finished before the table is taken, so a sheet cut short is reported as a
        // failure and not returned as a shorter table.
        scanner.finish();
        const Table table = builder.finish();
        std::string out;
        for (std::size_t c = 0; c < table.column_count(); ++c) {
            out += table.name_text(c) + ":";
            const Column& column = table.column(c);
            for (std::size_t r = 0; r < column.size(); ++r)
                out += fmt::format(" {}/{}", static_cast<int>(column.kind(r)), column.payload(r));
            out += "\n";
        }
        for (StringPool::Id id = 0; id < pool->size(); ++id)
            out += fmt::format("{}={} ", id, pool->get(id));
        return out;
    } catch (const PartError& e) {
        // The "!" keeps failures apart from tables, whose text starts with the first heading,
        // "code". The tests rely on this when they look at the first character or search for a
        // message at position 1.
        return "!" + std::string(e.what());
    }
}

// A sheet of `rows` rows after a heading, every kind of cell in turn; `row_at`
// may replace the markup of any row.
std::string sheet(int rows, const std::function<std::string(int, std::string)>& row_at) {
    std::string xml =
        R"(<?xml version="1.0"?><worksheet xmlns="main"><sheetData><row r="1">)"
        R"(<c r="A1" t="inlineStr"><is><t>code</t></is></c><c r="B1" t="s"><v>0</v></c>)"
        R"(<c r="C1" t="inlineStr"><is><t>value</t></is></c></row>)";
    for (int r = 2; r <= rows + 1; ++r) {
        std::string value;
        // The remainder picks the kind of the C cell: 0 a real, 1 a number with the date style, 2
        // a boolean, 3 a shared string, 4 the text result of a formula, 5 an inline text with an
        // entity. Tests that edit a row depend on this. Row 1600 leaves 4 and so contains "<v>t",
        // and row 2603 leaves 5 and so contains "&amp;".
        switch (r % 6) {
            case 0:
                value = fmt::format(R"(<c r="C{}"><v>{}.25</v></c>)", r, r);
                break;
            case 1:
                value = fmt::format(R"(<c r="C{}" s="1"><v>{}</v></c>)", r, 40000 + r);
                break;
            case 2:
                value = fmt::format(R"(<c r="C{}" t="b"><v>1</v></c>)", r);
                break;
            case 3:
                value = fmt::format(R"(<c r="C{}" t="s"><v>{}</v></c>)", r, r % 2);
                break;
            case 4:
                value = fmt::format(R"(<c r="C{}" t="str"><f>X</f><v>t{}</v></c>)", r, r % 50);
                break;
            default:
                value =
                    fmt::format(R"(<c r="C{}" t="inlineStr"><is><t>&amp;{}</t></is></c>)", r, r);
        }
        // The text in A changes every seven rows, so most texts are repeats of one already in the
        // pool. B holds three times the row number. Edits in the tests count on both: row 2400 has
        // P342 and row 2100 has 6300.
        xml += row_at(r, fmt::format(R"(<row r="{}"><c r="A{}" t="inlineStr"><is><t>P{}</t></is>)"
                                     R"(</c><c r="B{}"><v>{}</v></c>{}</row>)",
                                     r, r, r / 7, r, r * 3, value));
    }
    return xml + "</sheetData></worksheet>";
}

// The row_at that leaves each row as generated.
std::string plain(int, std::string row) {
    return row;
}

TEST(BlockScan, ReadsAsOneScannerReadingAlone) {
    const std::string xml = sheet(3000, plain);
    const std::string alone = read(xml, 0);
    // Without this, two readings that failed with the same message would pass as equal.
    ASSERT_EQ(alone.front(), 'c') << alone;
    for (const std::size_t block : {64, 777, 4096, 1 << 20}) {
        std::size_t taken = 0;
        EXPECT_EQ(read(xml, block, &taken), alone) << "blocks of " << block;
        // Only a sheet smaller than one block is read in order alone.
        EXPECT_EQ(taken > 0, block < xml.size()) << "blocks of " << block;
    }
}

// Files whose blocks cannot be read on their own, damaged files among them: the
// same table or the same failure as reading alone.
TEST(BlockScan, FallsBackToReadingInOrderWithTheSameOutcome) {
    // Replaces the whole markup of one row.
    const auto at = [](int where, std::string replacement) {
        return
            [where, replacement](int r, std::string row) { return r == where ? replacement : row; };
    };
    // Changes the first occurrence of `from` in one row. If it is not there, find returns npos and
    // replace throws, so an edit that no longer matches what sheet generates cannot pass
    // unnoticed.
    const auto replace_in = [](int where, std::string from, std::string to) {
        return [=](int r, std::string row) {
            if (r == where)
                row.replace(row.find(from), from.size(), to);
            return row;
        };
    };
    const struct {
        const char* what;
        std::function<std::string(int, std::string)> row_at;
    } cases[] = {
        {"rows without numbers",
         [](int r, std::string row) {
             // Everything before the first '>' becomes "<row", which drops the r attribute from
             // row 1001 on.
             if (r > 1000)
                 row.replace(0, row.find('>'), "<row");
             return row;
         }},
        {"a row end inside a comment",
         at(1500, "<!-- </row><row r=\"1500\"><c><v>1</v></c></row> -->")},
        {"a row end inside CDATA", replace_in(1600, "<v>t", "<v><![CDATA[</row><row>]]>t")},
        {"a bad number", replace_in(2100, "<v>6300</v>", "<v>63x</v>")},
        {"rows going back", replace_in(2200, "r=\"2200\"", "r=\"2100\"")},
        {"a cell going back", replace_in(2300, "r=\"B2300\"", "r=\"A2300\"")},
        {"text that is not UTF-8", replace_in(2400, "P342", "P\xC3")},
        {"bad XML", replace_in(2500, "</c>", "</d>")},
        {"an unknown entity", replace_in(2603, "&amp;", "&nbsp;")},
        {"a sheet too sparse", replace_in(2700, "r=\"C2700\"", "r=\"XFD2700\"")},
        {"a prefixed sheet",
         [](int, std::string row) {
             for (const std::string tag : {"row", "c", "v", "is", "t", "f"}) {
                 for (std::size_t p = row.find("<" + tag); p != std::string::npos;
                      p = row.find("<" + tag, p + 1)) {
                     // The tag name must end here, so that a longer name with the same beginning
                     // is left alone. After the insertion the text reads "<x:", which the search
                     // does not find again.
                     const char next = row[p + 1 + tag.size()];
                     if (next == ' ' || next == '>')
                         row.insert(p + 1, "x:");
                 }
                 for (std::size_t p = row.find("</" + tag + ">"); p != std::string::npos;
                      p = row.find("</" + tag + ">", p + 1))
                     row.insert(p + 2, "x:");
             }
             return row;
         }},
    };
    for (const auto& c : cases) {
        std::string xml = sheet(3000, c.row_at);
        const std::string alone = read(xml, 0);
        for (const std::size_t block : {64, 4096})
            EXPECT_EQ(read(xml, block), alone) << c.what << ", blocks of " << block;
    }
    // Bytes that end in a failure: the first fault of the bytes before it, else the failure.
    for (const bool bad_row : {false, true}) {
        std::string xml = sheet(
            3000, bad_row ? replace_in(2100, "<v>6300</v>", "<v>63x</v>") : std::function(plain));
        // Cuts the bytes inside the start tag of row 2105, five rows after the bad number, so that
        // the damaged archive breaks off in the middle of markup.
        xml.resize(xml.find("<row r=\"2105\"") + 7);
        const std::string alone = read(xml, 0, nullptr, true);
        // Position 1 is just after the "!". With the bad row, the number error wins because it
        // comes earlier in the bytes than the failure of the archive.
        EXPECT_EQ(alone.find(bad_row ? "numero non valido" : "archivio danneggiato"), 1u) << alone;
        EXPECT_EQ(read(xml, 4096, nullptr, true), alone);
    }
    // A sheet cut short anywhere fails alike.
    const std::string xml = sheet(3000, plain);
    // The last cut leaves only "</" of the closing worksheet tag: every row is complete, and the
    // reading must still fail.
    for (const std::size_t end : {xml.size() / 3, xml.size() / 2 + 5, xml.size() - 10}) {
        const std::string cut = xml.substr(0, end);
        const std::string alone = read(cut, 0);
        ASSERT_EQ(alone.front(), '!');
        EXPECT_EQ(read(cut, 4096), alone) << "cut at " << end;
    }
}

}  // namespace
}  // namespace rwd::xlsx
