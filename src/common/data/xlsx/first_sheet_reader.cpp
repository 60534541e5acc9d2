#include "common/data/xlsx/first_sheet_reader.h"

#include "common/data/xlsx/block_scan.h"
#include "common/data/xlsx/part_error.h"
#include "common/data/xlsx/shared_strings_reader.h"
#include "common/data/xlsx/sheet_scanner.h"
#include "common/data/xlsx/styles_reader.h"
#include "common/data/xlsx/table_builder.h"
#include "common/data/xlsx/workbook_parts.h"
#include "common/data/xlsx/xml_transcoder.h"

namespace rwd::xlsx {
namespace {

constexpr std::uint64_t kBlockScanBytes = 4 << 20;

}  // namespace

Table read_first_sheet(const ZipArchive& archive) {
    const WorkbookParts parts = locate_workbook_parts(archive);
    std::vector<bool> date_styles;
    if (parts.styles)
        date_styles = read_date_styles(archive, *parts.styles);
    auto pool = std::make_shared<StringPool>();
    SharedStrings strings;
    if (parts.shared_strings)
        strings = read_shared_strings(archive, *parts.shared_strings, *pool);

    const CellDecoding decoding{&strings, &date_styles, parts.date1904};
    TableBuilder builder(pool, decoding);
    SheetScanner scanner(builder);
    try {
        // Transcoding, when the sheet needs it, runs on the inflating side too.
        const auto inflate = [&](const ChunkSink& sink) {
            XmlTranscoder transcoder(sink);
            archive.read(parts.sheet, kMaxSheetBytes,
                         [&](std::string_view chunk) { transcoder.feed(chunk); });
            transcoder.finish();
        };
        // A big sheet is inflated on a thread of its own and its rows are scanned
        // on every core there is, while this one builds the table; on one core
        // the blocks would only cost their copying and replaying.
        const unsigned cores = usable_cores();
        if (const std::uint64_t size = archive.declared_size(parts.sheet);
            size > kBlockScanBytes && cores > 1) {
            BlockScan blocks(scanner, builder, decoding, cores);
            blocks.expect_bytes(size);
            blocks.read(inflate);
        } else {
            inflate([&](std::string_view chunk) { scanner.feed(chunk); });
        }
        scanner.finish();
        return builder.finish();
    } catch (const PartError& e) {
        throw PartError(parts.sheet + ": " + e.what());
    }
}

}  // namespace rwd::xlsx
