#include <gtest/gtest.h>

#include <fstream>

#include "common/data/error.h"
#include "common/data/workbook_reader.h"
#include "xlsx_package.h"

namespace rwd::test {
namespace {

std::string read_error(const std::filesystem::path& path) {
    try {
        read_workbook(path.string());
    } catch (const WorkbookError& e) {
        return e.what();
    }
    return "(letto senza errori)";
}

std::string parts_error(const Parts& parts) {
    const TempDir dir;
    write_zip(dir.file("libro.xlsx"), parts);
    return read_error(dir.file("libro.xlsx"));
}

void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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
    const std::string ole2 = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504, '\0');
    write_bytes(dir.file("vecchio.xls"), ole2);
    write_bytes(dir.file("cifrato.xlsx"), ole2);
    write_bytes(dir.file("vuoto.xlsx"), "");
    write_bytes(dir.file("testo.xlsx"), "code;dos\nP1;2024-01-01\n");
    std::filesystem::create_directory(dir.file("cartella.xlsx"));

    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"nessuno.xlsx", "file non trovato: nessuno.xlsx"},
        {"vecchio.xls",
         "il file vecchio.xls è nel vecchio formato Excel (.xls): salvarlo come .xlsx"},
        {"cifrato.xlsx",
         "il file cifrato.xlsx è protetto da password o nel vecchio formato Excel (.xls): "
         "salvarlo come .xlsx senza password"},
        {"vuoto.xlsx", "vuoto.xlsx non è un file .xlsx leggibile (il file è vuoto)"},
        {"testo.xlsx", "testo.xlsx non è un file .xlsx leggibile (non è un archivio zip)"},
        {"cartella.xlsx", "cartella.xlsx è una cartella, non un file .xlsx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_error(dir.file(c.name)), c.message);
}

TEST(WorkbookReaderDamage, RefusesTruncatedAndCorruptedArchivesWithoutCrashing) {
    const TempDir dir;
    write_zip(dir.file("intero.xlsx"), valid_parts());
    const std::string whole = file_bytes(dir.file("intero.xlsx"));
    ASSERT_EQ(read_workbook(dir.file("intero.xlsx").string()).row_count(), 200u);

    EXPECT_EQ(read_error(dir.file("metà.xlsx").string()), "file non trovato: metà.xlsx");
    write_bytes(dir.file("metà.xlsx"), whole.substr(0, whole.size() / 2));
    EXPECT_EQ(read_error(dir.file("metà.xlsx")),
              "metà.xlsx non è un file .xlsx leggibile (archivio zip danneggiato o troncato)");

    // Every cut, and every flipped byte, is a clear failure or (where the byte
    // does not matter) a table; never a crash or a hang.
    const std::string prefix = "libro.xlsx non è un file .xlsx leggibile (";
    for (std::size_t cut = 4; cut < whole.size(); cut += 13) {
        write_bytes(dir.file("libro.xlsx"), whole.substr(0, cut));
        EXPECT_EQ(read_error(dir.file("libro.xlsx")).rfind(prefix, 0), 0u) << "cut at " << cut;
    }
    for (std::size_t at = 0; at < whole.size(); at += 11) {
        std::string bytes = whole;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        write_bytes(dir.file("libro.xlsx"), bytes);
        try {
            read_workbook(dir.file("libro.xlsx").string());
        } catch (const WorkbookError&) {
        }
    }
}

TEST(WorkbookReaderDamage, NamesThePartAndTheDefect) {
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
    const auto sheet = [&](std::string rows) {
        return "<worksheet xmlns=\"" + main + "\"><sheetData>" + rows + "</sheetData></worksheet>";
    };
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
         "il foglio è troppo grande"},
    };
    for (const auto& c : cases) {
        const std::string message = parts_error(c.parts);
        EXPECT_EQ(message.rfind("libro.xlsx non è un file .xlsx leggibile (", 0), 0u) << message;
        EXPECT_NE(message.find(c.detail), std::string::npos) << c.detail << " <- " << message;
    }
}

TEST(WorkbookReaderDamage, RefusesPartsThatInflateAbsurdly) {
    // 4 MB of one repeated row compresses far beyond 100:1.
    std::string rows = "<row><c t=\"inlineStr\"><is><t>n</t></is></c></row>";
    const std::string one = "<row><c><v>1</v></c></row>";
    while (rows.size() < (4 << 20))
        rows += one;
    WorkbookSpec spec;
    spec.sheet_data = rows;
    const std::string message = parts_error(workbook_parts(spec));
    EXPECT_EQ(message,
              "libro.xlsx non è un file .xlsx leggibile (xl/worksheets/sheet1.xml: "
              "xl/worksheets/sheet1.xml si espande oltre 100 volte la sua dimensione compressa "
              "(possibile zip bomb))");
}

}  // namespace
}  // namespace rwd::test
