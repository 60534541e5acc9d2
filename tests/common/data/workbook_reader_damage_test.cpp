/*
 * Checks how reading a workbook ends when the file is of the wrong kind, cut, corrupted, too
 * sparse or declares false sizes: with a precise message, or with a table where the defect does
 * not matter. The tests build files at three levels: raw bytes, a zip made from XML parts, and a
 * zip whose entry headers can be altered by hand. Helpers write such a file into a temporary
 * directory, read it, and turn either outcome into a string that the cases compare. The size
 * limits are tested from both sides, so that large but honest files are still read.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <future>

#include "common/data/error.h"
#include "common/data/workbook_reader.h"
#include "common/data/xlsx/part_error.h"
#include "common/data/xlsx/workbook_parts.h"
#include "common/data/xlsx/zip_archive.h"
#include "raw_zip.h"
#include "xlsx_package.h"

namespace rwd::test {
namespace {

// Catches WorkbookError alone: an exception of another type escapes and fails the test. The text
// returned after a successful read matches no expected message, so an accepted file fails the
// comparison too.
std::string read_error(const std::filesystem::path& path) {
    try {
        read_workbook(path.string());
    } catch (const WorkbookError& e) {
        return e.what();
    }
    return "(letto senza errori)";
}

// read_error, but a read that blocks fails the test instead of hanging it.
std::string read_error_in_time(const std::filesystem::path& path) {
    // The path is captured by copy because the thread may outlast the wait. Returning at once on a
    // timeout would not help: the destructor of a future from std::async waits for its thread, so
    // the reader has to be released first.
    auto reading = std::async(std::launch::async, [path] { return read_error(path); });
    if (reading.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
        return reading.get();
    // A writer coming and going frees a reader blocked on a named pipe.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    // A non-blocking open for writing fails when nobody has the pipe open for reading, and then
    // there is no descriptor to close.
    if (fd >= 0)
        ::close(fd);
    reading.wait();
    return "(bloccato)";
}

// Returns void because the ASSERT macros need it; a failed one leaves this function only, not the
// test that called it. The socket file made by bind() stays on disk after the descriptor is
// closed, and that file is what the reader meets.
void make_socket(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, to leave room for the terminating zero that strcpy writes.
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// The name libro.xlsx matters: messages begin with it, and the callers compare that prefix.
std::string parts_error(const Parts& parts) {
    const TempDir dir;
    write_zip(dir.file("libro.xlsx"), parts);
    return read_error(dir.file("libro.xlsx"));
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before anyone reads it. Opening it also empties an existing file, so the loops that reuse one
// name leave nothing of the previous content behind.
void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The first row holds the headings, as shared strings 0 and 1, and the 200 rows after it become
// the table's 200 rows. No row or cell carries a reference, so their positions follow from their
// order alone.
Parts valid_parts() {
    WorkbookSpec spec;
    spec.shared_strings = {"nome", "valore"};
    spec.styles = styles_part({0});
    spec.sheet_data = "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c></row>";
    for (int r = 0; r < 200; ++r) {
        spec.sheet_data += "<row><c t=\"inlineStr\"><is><t>riga " + std::to_string(r) +
                           "</t></is></c><c><v>" + std::to_string(r * 7) + "</v></c></row>";
    }
    return workbook_parts(spec);
}

TEST(WorkbookReaderDamage, NamesTheProblemOfFilesThatAreNotWorkbooks) {
    const TempDir dir;
    // Eight leading bytes and 504 zeros make 512 bytes. Both files get the same content, so it is
    // the extension that decides between the two messages expected below.
    const std::string ole2 = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504, '\0');
    write_bytes(dir.file("vecchio.xls"), ole2);
    write_bytes(dir.file("cifrato.xlsx"), ole2);
    write_bytes(dir.file("vuoto.xlsx"), "");
    write_bytes(dir.file("testo.xlsx"), "code;dos\nP1;2024-01-01\n");
    std::filesystem::create_directory(dir.file("cartella.xlsx"));
    // Special files are refused before anything is read: a pipe without a
    // writer would block the read forever.
    ASSERT_EQ(::mkfifo(dir.file("tubo.xlsx").c_str(), 0600), 0);
    // The link is followed: the message speaks of a device, but under the link's own name.
    std::filesystem::create_symlink("/dev/null", dir.file("nulla.xlsx"));
    make_socket(dir.file("presa.xlsx"));

    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"vecchio.xls",
         "il file vecchio.xls è nel vecchio formato Excel (.xls): salvarlo come .xlsx"},
        {"cifrato.xlsx",
         "il file cifrato.xlsx è protetto da password o nel vecchio formato Excel (.xls): "
         "salvarlo come .xlsx senza password"},
        {"vuoto.xlsx", "vuoto.xlsx non è un file .xlsx leggibile (il file è vuoto)"},
        {"testo.xlsx", "testo.xlsx non è un file .xlsx leggibile (non è un archivio zip)"},
        {"cartella.xlsx", "cartella.xlsx è una cartella, non un file .xlsx"},
        {"tubo.xlsx", "tubo.xlsx è una pipe con nome, non un file .xlsx"},
        {"nulla.xlsx", "nulla.xlsx è un dispositivo, non un file .xlsx"},
        {"presa.xlsx", "presa.xlsx è un socket, non un file .xlsx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_error_in_time(dir.file(c.name)), c.message);
    // A file that does not exist is reported with its full path, whereas the messages above give
    // the bare file name.
    EXPECT_EQ(read_error_in_time(dir.file("nessuno.xlsx")),
              "file non trovato: " + dir.file("nessuno.xlsx").string());
    // Called directly, the archive layer refuses the pipe as well, with its own PartError rather
    // than a WorkbookError.
    EXPECT_THROW(xlsx::ZipArchive::open_file(dir.file("tubo.xlsx").string()), xlsx::PartError);
}

TEST(WorkbookReaderDamage, RefusesTruncatedAndCorruptedArchivesWithoutCrashing) {
    const TempDir dir;
    write_zip(dir.file("intero.xlsx"), valid_parts());
    const std::string whole = file_bytes(dir.file("intero.xlsx"));
    // The undamaged file has to read correctly first; otherwise the failures below would prove
    // nothing about the damage.
    ASSERT_EQ(read_workbook(dir.file("intero.xlsx").string()).row_count(), 200u);

    // Nothing has been written under this name yet, so the first read reports a missing file; the
    // second finds the first half of the archive.
    EXPECT_EQ(read_error(dir.file("metà.xlsx").string()),
              "file non trovato: " + dir.file("metà.xlsx").string());
    write_bytes(dir.file("metà.xlsx"), whole.substr(0, whole.size() / 2));
    EXPECT_EQ(read_error(dir.file("metà.xlsx")),
              "metà.xlsx non è un file .xlsx leggibile (archivio zip danneggiato o troncato)");

    // Every cut, and every flipped byte, is a clear failure or (where the byte
    // does not matter) a table; never a crash or a hang.
    const std::string prefix = "libro.xlsx non è un file .xlsx leggibile (";
    // Cuts of 4, 17, 30 bytes and so on must each be refused. rfind with position 0 looks at the
    // start of the message only, so the result 0 means that it begins with the prefix.
    for (std::size_t cut = 4; cut < whole.size(); cut += 13) {
        write_bytes(dir.file("libro.xlsx"), whole.substr(0, cut));
        EXPECT_EQ(read_error(dir.file("libro.xlsx")).rfind(prefix, 0), 0u) << "cut at " << cut;
    }
    // XOR with a value other than zero always changes the byte, and each round starts from a new
    // copy, so exactly one byte differs from the good file.
    for (std::size_t at = 0; at < whole.size(); at += 11) {
        std::string bytes = whole;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        write_bytes(dir.file("libro.xlsx"), bytes);
        // A table and a WorkbookError are both fine here, since the byte hit may or may not
        // matter. Any other exception leaves the try block and fails the test.
        try {
            read_workbook(dir.file("libro.xlsx").string());
        } catch (const WorkbookError&) {
        }
    }
}

TEST(WorkbookReaderDamage, NamesThePartAndTheDefect) {
    // Replaces the part if valid_parts() has it and adds it otherwise; the remaining parts stay
    // valid, so the message can only be about this one.
    const auto with = [](std::string name, std::string content) {
        Parts parts = valid_parts();
        parts[std::move(name)] = std::move(content);
        return parts;
    };
    const auto without = [](const std::string& name) {
        Parts parts = valid_parts();
        parts.erase(name);
        return parts;
    };
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    // Cells placed here can use the shared strings 0 and 1 of valid_parts(), which makes index 2
    // in a case below the first invalid one.
    const auto sheet = [&](std::string rows) {
        return "<worksheet xmlns=\"" + main + "\"><sheetData>" + rows + "</sheetData></worksheet>";
    };
    // In the long number, 39 nines put the first two-byte è at bytes 40 and 41. The expected text
    // stops after the nines, so the character is left out whole instead of being split.
    const struct {
        Parts parts;
        const char* detail;
    } cases[] = {
        {with("xl/worksheets/sheet1.xml", sheet("<row><c><v>1</v></row>")),
         "xl/worksheets/sheet1.xml: riga 1: XML non valido: chiusura inattesa '</row>'"},
        {with("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>"),
         "xl/worksheets/sheet1.xml: riga 1: XML troncato"},
        {with("xl/workbook.xml", "<workbook><sheets></workbook>"),
         "XML non valido in xl/workbook.xml alla riga 1"},
        {with("xl/styles.xml", "<!DOCTYPE s [<!ENTITY a \"aaaa\">]><styleSheet>&a;</styleSheet>"),
         "dichiarazione DTD non ammessa in xl/styles.xml"},
        {with("xl/workbook.xml", "<workbook xmlns=\"" + main + "\"><sheets/></workbook>"),
         "nessun foglio di lavoro"},
        {without("xl/worksheets/sheet1.xml"), "manca il foglio xl/worksheets/sheet1.xml"},
        {without("xl/workbook.xml"), "manca la cartella di lavoro (xl/workbook.xml)"},
        {with("xl/worksheets/sheet1.xml", sheet("<row><c t=\"s\"><v>2</v></c></row>")),
         "indice di testo condiviso non valido nella cella A1: '2'"},
        {with("xl/worksheets/sheet1.xml",
              sheet("<row><c t=\"s\"><v>0</v></c></row><row><c r=\"B2\"><v>1,5</v></c></row>")),
         "numero non valido nella cella B2: '1,5'"},
        // A long value is cut for the message, never inside a character.
        {with("xl/worksheets/sheet1.xml",
              sheet("<row><c><v>" + std::string(39, '9') + "èèè</v></c></row>")),
         "numero non valido nella cella A1: '999999999999999999999999999999999999999...')"},
        {with("xl/worksheets/sheet1.xml", sheet("<row><c t=\"b\"><v>yes</v></c></row>")),
         "valore logico non valido nella cella A1: 'yes'"},
        {with("xl/worksheets/sheet1.xml", sheet("<row><c t=\"d\"><v>2024-02-30</v></c></row>")),
         "data non valida nella cella A1: '2024-02-30'"},
        // A heading far right and a row far down: refused before any allocation.
        {with("xl/worksheets/sheet1.xml",
              sheet("<row><c r=\"XFD1\"><v>1</v></c></row>"
                    "<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row>")),
         "il foglio si estende su 1048576 righe × 16384 colonne ma solo 2 celle hanno un valore "
         "(foglio troppo rado)"},
    };
    for (const auto& c : cases) {
        const std::string message = parts_error(c.parts);
        // The start and the detail are checked apart, because in some messages the detail comes
        // after the name of the part and the XML line.
        EXPECT_EQ(message.rfind("libro.xlsx non è un file .xlsx leggibile (", 0), 0u) << message;
        EXPECT_NE(message.find(c.detail), std::string::npos) << c.detail << " <- " << message;
    }
}

TEST(WorkbookReaderDamage, ReadsPartsThatCompressFarBeyondAHundredToOne) {
    // Long texts repeated, as a spreadsheet program writes them: each sheet
    // compresses hundreds of times and holds nothing hostile.
    std::string text;
    // The loop stops past the target, at 1740 × 23 = 40020 bytes, and the resize trims the text to
    // exactly 40000.
    while (text.size() < 40000)
        text += "Nota clinica ripetuta. ";
    text.resize(40000);
    const std::string cell = "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    WorkbookSpec inline_texts;
    inline_texts.sheet_data =
        "<row><c t=\"inlineStr\"><is><t>nota</t></is></c>"
        "<c t=\"inlineStr\"><is><t>altra</t></is></c></row>";
    // 24 rows of two such cells hold 1.92 million characters, nearly all of them repeats.
    for (int r = 0; r < 24; ++r)
        inline_texts.sheet_data += "<row>" + cell + cell + "</row>";
    WorkbookSpec shared_texts;
    shared_texts.sheet_data = "<row><c t=\"inlineStr\"><is><t>nota</t></is></c></row>";
    // The number added at the end makes the 48 strings distinct, and row r refers to string r, so
    // the last row must show the text ending in 47.
    for (int r = 0; r < 48; ++r) {
        shared_texts.shared_strings.push_back(text + std::to_string(r));
        shared_texts.sheet_data += "<row><c t=\"s\"><v>" + std::to_string(r) + "</v></c></row>";
    }
    std::string rows = "<row><c t=\"inlineStr\"><is><t>n</t></is></c></row>";
    // Adds the same 26-byte row until the sheet data reaches 4 MiB, this time with many tiny rows
    // instead of a few long texts.
    while (rows.size() < (4 << 20))
        rows += "<row><c><v>1</v></c></row>";
    WorkbookSpec repeated_rows;
    repeated_rows.sheet_data = rows;

    // The row count of the last case comes from string lengths: the heading row is 49 bytes and
    // each later one 26, which gives 161318 rows. Changing either literal means changing these
    // numbers as well.
    const struct {
        const char* name;
        WorkbookSpec spec;
        std::size_t rows;
        std::string last;
    } cases[] = {
        {"sheet", inline_texts, 24, text},
        {"shared strings", shared_texts, 48, text + "47"},
        {"one row repeated", repeated_rows, (rows.size() - 49) / 26, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Parts parts = workbook_parts(c.spec);
        const TempDir dir;
        write_zip(dir.file("libro.xlsx"), parts);
        const auto packed = std::filesystem::file_size(dir.file("libro.xlsx"));
        std::size_t inflated = 0;
        for (const auto& [name, content] : parts)
            inflated += content.size();
        // Guards the premise of the test: if the parts did not shrink this much, reading them
        // would show nothing about high ratios. The extra 1 MiB keeps a small package from passing
        // on the ratio alone.
        EXPECT_GT(inflated, 100 * packed + (1 << 20));
        const Table table = read_workbook(dir.file("libro.xlsx").string());
        // Has to stop the test on a mismatch, because the next line uses the expected count to
        // pick the last row.
        ASSERT_EQ(table.row_count(), c.rows);
        EXPECT_EQ(cell_text(table.cell(c.rows - 1, 0)), c.last);
    }
}

TEST(WorkbookReaderDamage, RefusesAPartInflatingPastItsBoundBeforeInflatingIt) {
    // 65 MiB of blanks in about 65 KB: past the 64 MiB of a small part.
    const RawEntry bomb = blank_entry("xl/workbook.xml", "", 65, "");
    // Takes the parts of a default workbook but leaves out its own xl/workbook.xml, so that the
    // oversized entry is the only one of that name. 65 MiB are the 68157440 bytes in the expected
    // message.
    std::vector<RawEntry> entries;
    for (const auto& [name, content] : workbook_parts({})) {
        if (name != bomb.name)
            entries.push_back(stored_entry(name, content));
    }
    entries.push_back(bomb);
    const TempDir dir;
    write_bytes(dir.file("libro.xlsx"), raw_zip(entries));
    EXPECT_EQ(read_error(dir.file("libro.xlsx")),
              "libro.xlsx non è un file .xlsx leggibile (xl/workbook.xml si espande a 68157440 "
              "byte, oltre il limite di 67108864 (possibile zip bomb))");
}

std::string column_letters(std::size_t column) {
    std::string letters;
    // Letters count from 1 with no zero digit, hence the increment first and the column - 1 in
    // each step. Column 16383 becomes 16384 and gives D, then 630 gives F, then 24 gives X: "XFD".
    // Column 0 gives "A".
    for (++column; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

// Rows count from 1 as in the sheet, columns from 0: value_row(1, 16383) puts its value in XFD1.
std::string value_row(std::size_t row, std::size_t column) {
    const std::string r = std::to_string(row);
    return "<row r=\"" + r + "\"><c r=\"" + column_letters(column) + r + "\"><v>1</v></c></row>";
}

// The table's size as "rows × columns", or the failure's detail.
std::string sheet_outcome(const std::string& sheet_data) {
    WorkbookSpec spec;
    spec.sheet_data = sheet_data;
    try {
        const Table table = read_parts(workbook_parts(spec));
        return std::to_string(table.row_count()) + " × " + std::to_string(table.column_count());
    } catch (const WorkbookError& e) {
        const std::string message = e.what();
        const std::string prefix =
            "libro.xlsx non è un file .xlsx leggibile (xl/worksheets/sheet1.xml: ";
        // Strips the fixed opening and the closing bracket, so that the cases can state the detail
        // alone. A message that does not have this form, such as one about another part, is
        // returned whole and shows up in the failure.
        if (message.rfind(prefix, 0) != 0 || !message.ends_with(")"))
            return message;
        return message.substr(prefix.size(), message.size() - prefix.size() - 1);
    }
}

TEST(WorkbookReaderDamage, RefusesSheetsWhoseFewCellsSpanAHugeRectangle) {
    const std::string far_heading = value_row(1, 16383);
    // The size in a result leaves out the heading row, while a refusal counts it. With the last
    // value in row 257 there are 256 × 16384 = 4194304 = 2^22 cells below the headings, just
    // within the limit; row 258 adds 16384 more and is refused. In the last case the empty row 2
    // counts as a row, and column index 40 makes 41 columns.
    const struct {
        std::string sheet_data;
        std::string outcome;
    } cases[] = {
        // 2 cells in 16385 × 16384: laid out, 2.4 GB of missing cells.
        {far_heading + value_row(16385, 0),
         "il foglio si estende su 16385 righe × 16384 colonne ma solo 2 celle hanno un valore "
         "(foglio troppo rado)"},
        {value_row(1, 0) + value_row(1048576, 16383),
         "il foglio si estende su 1048576 righe × 16384 colonne ma solo 2 celle hanno un valore "
         "(foglio troppo rado)"},
        // Up to 2^22 cells a sheet is read whatever it holds.
        {far_heading + value_row(257, 0), "256 × 16384"},
        {far_heading + value_row(258, 0),
         "il foglio si estende su 258 righe × 16384 colonne ma solo 2 celle hanno un valore "
         "(foglio troppo rado)"},
        // An empty styled cell far right costs nothing; a value past the last heading widens.
        {"<row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c><c r=\"XFD2\" s=\"0\"/>"
         "</row>",
         "1 × 2"},
        {value_row(1, 0) + value_row(3, 40), "2 × 41"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheet_outcome(c.sheet_data), c.outcome);
}

TEST(WorkbookReaderDamage, StopsASparseSheetBeforeItsBlanksFillMemory) {
    // One value per row, each in a column of its own: the blanks above the
    // values would grow with the square of the rows.
    std::string rows = value_row(1, 0);
    constexpr std::size_t kRows = 8000;
    // 7919 is odd and so shares no factor with 16384, a power of two; as r stays below 16384, no
    // two rows get the same column. Row 2 lands in column 15838 and row 3 in 7373.
    for (std::size_t r = 2; r <= kRows; ++r)
        rows += value_row(r, (r * 7919) % 16384);
    const std::string outcome = sheet_outcome(rows);
    const std::string start = "il foglio si estende su ";
    // Must hold before the number is parsed below, since the substring starts right after this
    // text.
    ASSERT_EQ(outcome.rfind(start, 0), 0u) << outcome;
    EXPECT_TRUE(outcome.ends_with("(foglio troppo rado)")) << outcome;
    // Stopped while reading, well before the last row.
    EXPECT_LT(std::stoul(outcome.substr(start.size())), kRows / 2) << outcome;
}

const char* const kSheet = "xl/worksheets/sheet1.xml";

// The failure's detail of a workbook whose sheet is `sheet`, its other parts stored.
std::string raw_sheet_outcome(const RawEntry& sheet) {
    // Leaves out the default sheet, so that the archive has a single entry under that name and the
    // reader cannot pick the sound one.
    std::vector<RawEntry> entries;
    for (const auto& [name, content] : workbook_parts({})) {
        if (name != sheet.name)
            entries.push_back(stored_entry(name, content));
    }
    entries.push_back(sheet);
    const TempDir dir;
    write_bytes(dir.file("libro.xlsx"), raw_zip(entries));
    try {
        const Table table = read_workbook(dir.file("libro.xlsx").string());
        return std::to_string(table.row_count()) + " × " + std::to_string(table.column_count());
    } catch (const WorkbookError& e) {
        return e.what();
    }
}

TEST(WorkbookReaderDamage, DoesNotTrustTheSizesTheArchiveDeclares) {
    // One heading and one value below it, so an entry that is read correctly gives "1 × 1".
    const std::string valid =
        "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>a</t></is></c></row>"
        "<row><c><v>1</v></c></row></sheetData></worksheet>";
    // Takes the entry by value, so each case alters its own copy and blanks stays intact for the
    // others. The change comes after the entry was built: the header fields differ while the
    // packed data remains good, except where a case edits the method.
    const auto lying = [&](RawEntry entry, auto change) {
        change(entry);
        return entry;
    };
    // 20 MiB of blanks in about 20 KB: a ratio of a thousand, and nothing to refuse.
    const RawEntry blanks =
        blank_entry(kSheet, "<worksheet><sheetData>", 20, "</sheetData></worksheet>");
    const std::string prefix = "libro.xlsx non è un file .xlsx leggibile (";
    const std::string damaged = prefix +
                                "xl/worksheets/sheet1.xml: archivio zip danneggiato o "
                                "troncato)";
    // The uncompressed size must be exact: one byte too many is refused just like 20 bytes or 1
    // MiB where more follows. A compressed size that is far too large is tolerated, but one that
    // cuts the data in half is not. A wrong checksum is caught for stored and deflated entries
    // alike. The blank sheet has no rows, hence "0 × 0".
    const struct {
        RawEntry sheet;
        std::string outcome;
    } cases[] = {
        {deflated_entry(kSheet, valid), "1 × 1"},
        {stored_entry(kSheet, valid), "1 × 1"},
        {blanks, "0 × 0"},
        {lying(blanks, [](RawEntry& e) { e.declared_compressed_size = 0x80000000u; }), "0 × 0"},
        // Inflating past the size it declares is stopped there.
        {lying(blanks, [](RawEntry& e) { e.declared_size = 1 << 20; }), damaged},
        {lying(deflated_entry(kSheet, valid), [](RawEntry& e) { e.declared_size = 20; }), damaged},
        {lying(deflated_entry(kSheet, valid), [](RawEntry& e) { e.declared_size = e.size + 1; }),
         damaged},
        {lying(deflated_entry(kSheet, valid), [](RawEntry& e) { e.crc ^= 1; }), damaged},
        {lying(stored_entry(kSheet, valid), [](RawEntry& e) { e.crc ^= 1; }), damaged},
        {lying(deflated_entry(kSheet, valid),
               [](RawEntry& e) { e.declared_compressed_size = e.data.size() / 2; }),
         damaged},
        {lying(deflated_entry(kSheet, valid),
               [](RawEntry& e) { e.declared_compressed_size = 0x80000000u; }),
         "1 × 1"},
        {lying(stored_entry(kSheet, valid), [](RawEntry& e) { e.method = 12; }),
         prefix + "xl/worksheets/sheet1.xml: metodo di compressione non supportato)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(raw_sheet_outcome(c.sheet), c.outcome);
}

TEST(WorkbookReaderDamage, NoPartYieldsMoreThanItsBound) {
    // 300 MiB of blanks in about 300 KB.
    const RawEntry bomb = blank_entry(kSheet, "", 300, "");
    // Returns the number of bytes passed to the callback, followed by the error text if the read
    // failed. The counter lives outside the try block because chunks may already have been handed
    // on when the error is raised.
    const auto inflated = [](const RawEntry& entry, std::uint64_t bound) {
        const std::string bytes = raw_zip({entry});
        const auto archive = xlsx::ZipArchive::open_memory(bytes);
        std::uint64_t handed_on = 0;
        try {
            archive.read(kSheet, bound, [&](std::string_view chunk) { handed_on += chunk.size(); });
        } catch (const xlsx::PartError& e) {
            return std::to_string(handed_on) + " " + e.what();
        }
        return std::to_string(handed_on);
    };
    // Refused before any byte is inflated.
    EXPECT_EQ(inflated(bomb, 64 << 20),
              "0 xl/worksheets/sheet1.xml si espande a 314572800 byte, oltre il limite di "
              "67108864 (possibile zip bomb)");
    // Lying about its size, it is stopped as soon as it passes what it declared.
    RawEntry lying = bomb;
    // The entry now declares 1 MiB, well within the 64 MiB bound, so it is not refused up front
    // and the limit has to act during inflation.
    lying.declared_size = 1 << 20;
    const std::string stopped = inflated(lying, 64 << 20);
    EXPECT_TRUE(stopped.ends_with(" archivio zip danneggiato o troncato")) << stopped;
    // stoull reads the count at the front of the result. Output arrives in chunks, so up to one
    // chunk beyond the declared 1 MiB is allowed here, far from the 300 MiB the entry holds.
    EXPECT_LE(std::stoull(stopped), (1u << 20) + xlsx::kInflateChunkBytes);
    // Within its bound, whatever the ratio, it is read whole.
    EXPECT_EQ(inflated(bomb, xlsx::kMaxSheetBytes), std::to_string(300u << 20));
}

}  // namespace
}  // namespace rwd::test
