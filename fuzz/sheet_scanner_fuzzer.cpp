// Feeds untrusted bytes to the worksheet reader. The first byte picks the entry:
//   0: worksheet bytes in any encoding through the transcoder to the scanner,
//      whole, in chunks and cut in blocks read on several threads, which must agree;
//   1: a whole .xlsx file held in memory;
//   2: parts of a workbook (sheet, shared strings, styles, workbook, its
//      relationships) separated by "\0\1", zipped here;
//   3: bytes deflated (or stored) here as the one entry of an archive, whose
//      stream, size or CRC the second byte may damage: the archive must hand
//      back exactly the bytes, or refuse the entry as damaged.
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/error.h"
#include "common/data/xlsx/block_scan.h"
#include "common/data/xlsx/first_sheet_reader.h"
#include "common/data/xlsx/part_error.h"
#include "common/data/xlsx/sheet_scanner.h"
#include "common/data/xlsx/table_builder.h"
#include "common/data/xlsx/workbook_parts.h"
#include "common/data/xlsx/xml_transcoder.h"
#include "common/data/xlsx/zip_archive.h"
#include "raw_zip.h"

namespace {

using rwd::xlsx::ScannedCell;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Checks the order the scanner promises, records every event, and passes the
// cells on to a table builder.
class CheckingSink : public rwd::xlsx::SheetSink {
  public:
    explicit CheckingSink(rwd::xlsx::SheetSink& next) : next_(next) {}
    std::string trace;

    void row_start(std::uint32_t row) override {
        check(!in_row_, "row inside a row");
        check(last_row_ < 0 || row > last_row_, "rows out of order");
        check(row < rwd::xlsx::kMaxRows, "row past the limit");
        in_row_ = true;
        last_row_ = row;
        last_column_ = -1;
        trace += "[" + std::to_string(row);
        next_.row_start(row);
    }
    void cell(const ScannedCell& c) override {
        check(in_row_ && c.row == last_row_, "cell outside its row");
        check(static_cast<std::int64_t>(c.column) > last_column_, "cells out of order");
        check(c.column < rwd::xlsx::kMaxColumns, "column past the limit");
        last_column_ = c.column;
        trace += " " + std::to_string(c.column) + ":" + std::to_string(static_cast<int>(c.type)) +
                 ":" + std::to_string(c.style) + "=" + std::string(c.value);
        next_.cell(c);
    }
    void row_end() override {
        check(in_row_, "row end without a row");
        in_row_ = false;
        trace += "]";
        next_.row_end();
    }

  private:
    rwd::xlsx::SheetSink& next_;
    bool in_row_ = false;
    std::int64_t last_row_ = -1;
    std::int64_t last_column_ = -1;
};

// The trace of a scan, or the failure's text prefixed by "!".
std::string scan(std::string_view xml, std::size_t chunk, bool date1904) {
    // A new pool costs a zeroed megabyte: share one, renewed before it grows large.
    static auto pool = std::make_shared<rwd::StringPool>();
    if (pool->size() > 100'000)
        pool = std::make_shared<rwd::StringPool>();
    rwd::xlsx::SharedStrings strings;
    strings.ids = {pool->intern("a"), rwd::xlsx::SharedStrings::kEmptyText, pool->intern("b")};
    const std::vector<bool> date_styles = {false, true, false, true};
    rwd::xlsx::TableBuilder builder(pool, {&strings, &date_styles, date1904});
    CheckingSink sink(builder);
    rwd::xlsx::SheetScanner scanner(sink);
    rwd::xlsx::XmlTranscoder transcoder([&](std::string_view piece) { scanner.feed(piece); });
    try {
        for (std::size_t i = 0; i < xml.size(); i += chunk)
            transcoder.feed(xml.substr(i, chunk));
        transcoder.finish();
        scanner.finish();
        const rwd::Table table = builder.finish();
        check(table.column_count() <= rwd::xlsx::kMaxColumns, "table too wide");
        return sink.trace;
    } catch (const rwd::xlsx::PartError& e) {
        return "!" + std::string(e.what());
    }
}

// The table built from a sheet, each cell as its kind and value, or the
// failure's text prefixed by "!": read alone, or with its rows cut in blocks
// of `block_bytes` read on two threads.
std::string table_read(std::string_view xml, std::size_t block_bytes) {
    static auto pool = std::make_shared<rwd::StringPool>();
    if (pool->size() > 100'000)
        pool = std::make_shared<rwd::StringPool>();
    rwd::xlsx::SharedStrings strings;
    strings.ids = {pool->intern("a"), rwd::xlsx::SharedStrings::kEmptyText};
    const std::vector<bool> date_styles = {false, true};
    const rwd::xlsx::CellDecoding decoding{&strings, &date_styles, false};
    rwd::xlsx::TableBuilder builder(pool, decoding);
    rwd::xlsx::SheetScanner scanner(builder);
    try {
        if (block_bytes == 0) {
            scanner.feed(xml);
        } else {
            rwd::xlsx::BlockScan(scanner, builder, decoding, 2, block_bytes)
                .read([&](const rwd::xlsx::ChunkSink& sink) {
                    for (std::size_t i = 0; i < xml.size(); i += 64)
                        sink(xml.substr(i, 64));
                });
        }
        scanner.finish();
        const rwd::Table table = builder.finish();
        std::string out;
        for (std::size_t c = 0; c < table.column_count(); ++c) {
            out += table.name_text(c) + ":";
            for (std::size_t r = 0; r < table.row_count(); ++r) {
                const rwd::Column& column = table.column(c);
                out += " " + std::to_string(static_cast<int>(column.kind(r))) + "/" +
                       (column.kind(r) == rwd::Kind::Text ? std::string(column.text(r))
                                                          : std::to_string(column.payload(r)));
            }
            out += "\n";
        }
        return out;
    } catch (const rwd::xlsx::PartError& e) {
        return "!" + std::string(e.what());
    }
}

void read_archive(std::string_view bytes) {
    try {
        const auto archive = rwd::xlsx::ZipArchive::open_memory(bytes);
        rwd::xlsx::read_first_sheet(archive);
    } catch (const rwd::xlsx::PartError&) {
    } catch (const rwd::Error&) {
    }
}

std::string zip_parts(const std::vector<std::pair<std::string, std::string_view>>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    check(archive != nullptr, "cannot make a zip");
    for (const auto& [name, content] : parts) {
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    }
    check(zip_close(archive) == 0, "cannot close the zip");
    zip_stat_t stat;
    zip_source_stat(buffer, &stat);
    std::string bytes(stat.size, '\0');
    zip_source_open(buffer);
    zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

void read_parts(std::string_view data) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t sep = data.find(std::string_view("\0\1", 2), start);
        pieces.push_back(data.substr(start, sep == std::string_view::npos ? sep : sep - start));
        if (sep == std::string_view::npos)
            break;
        start = sep + 2;
    }
    pieces.resize(5);
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    const std::string workbook =
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet r:id=\"rId1\"/></sheets></workbook>";
    const std::string book_rels =
        "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"x/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"x/styles\" "
        "Target=\"/xl/styles.xml\"/></Relationships>";
    read_archive(
        zip_parts({{"_rels/.rels", rels},
                   {"xl/worksheets/sheet1.xml", pieces[0]},
                   {"xl/sharedStrings.xml", pieces[1]},
                   {"xl/styles.xml", pieces[2]},
                   {"xl/workbook.xml", pieces[3].empty() ? workbook : pieces[3]},
                   {"xl/_rels/workbook.xml.rels", pieces[4].empty() ? book_rels : pieces[4]}}));
}

// What the second byte does to the entry, and where.
enum class Damage { None, Stored, FlippedByte, Cut, WrongCrc };

void read_damaged_entry(std::uint8_t how, std::string_view content) {
    const auto damage = static_cast<Damage>(how % 5);
    rwd::test::RawEntry entry = damage == Damage::Stored ? rwd::test::stored_entry("p", content)
                                                         : rwd::test::deflated_entry("p", content);
    // how / 5 runs from 0 to 51: a place anywhere in the stream.
    const std::size_t at = (how / 5) * entry.data.size() / 52;
    switch (damage) {
        case Damage::None:
        case Damage::Stored:
            break;
        case Damage::FlippedByte:
            if (!entry.data.empty())
                entry.data[at] = static_cast<char>(entry.data[at] ^ (1 << (how % 8)));
            break;
        case Damage::Cut:
            entry.data.resize(at);
            break;
        case Damage::WrongCrc:
            entry.crc ^= 1u << (how % 32);
            break;
    }
    const std::string bytes = rwd::test::raw_zip({entry});
    std::string out;
    try {
        const auto archive = rwd::xlsx::ZipArchive::open_memory(bytes);
        archive.read("p", rwd::xlsx::kMaxSheetBytes,
                     [&](std::string_view chunk) { out.append(chunk); });
    } catch (const rwd::xlsx::PartError& e) {
        check(damage != Damage::None && damage != Damage::Stored, "an intact entry refused");
        check(damage != Damage::WrongCrc ||
                  std::string_view(e.what()) == "archivio zip danneggiato o troncato",
              "a wrong CRC not reported as damage");
        return;
    }
    check(damage != Damage::WrongCrc, "a wrong CRC accepted");
    // A damaged stream that still reads must have given the very bytes (its
    // size and CRC agree): the damage fell where it changes nothing.
    check(out == content, "the entry read back differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    switch (data[0] % 4) {
        case 0: {
            const std::string whole = scan(rest, rest.size() + 1, data[1] & 1);
            const std::size_t chunk = 1 + data[1] % 61;
            check(scan(rest, chunk, data[1] & 1) == whole, "chunked scan differs from whole scan");
            check(table_read(rest, 0) == table_read(rest, std::size_t{32} << (data[1] % 6)),
                  "a read in blocks differs from a read alone");
            break;
        }
        case 1:
            read_archive(rest);
            break;
        case 2:
            read_parts(rest);
            break;
        default:
            read_damaged_entry(data[1], rest);
    }
    return 0;
}
