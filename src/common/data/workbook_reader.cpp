/*
 * Reads a workbook in two stages: the leading bytes are checked to turn away common wrong files
 * with a specific message, then the same open file passes to the zip archive and the sheet reader.
 * Read errors at the start and PartError leave as WorkbookError with the file's base name, while
 * whatever open_input_file throws passes through unchanged.
 */
#include "common/data/workbook_reader.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "common/data/error.h"
#include "common/data/input_file.h"
#include "common/data/path.h"
#include "common/data/xlsx/first_sheet_reader.h"
#include "common/data/xlsx/part_error.h"
#include "common/data/xlsx/regular_file.h"
#include "common/data/xlsx/zip_archive.h"

namespace rwd {
namespace {

bool has_xlsx_extension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string ext = name.substr(dot + 1);
    // Setting this bit lowers ASCII letters. It alters some other characters too, but none of them
    // turns into a letter of "xlsx" or "xlsm".
    for (char& c : ext)
        c = static_cast<char>(c | 0x20);
    return ext == "xlsx" || ext == "xlsm";
}

// Checks the first bytes, so that the usual wrong files get a message of their own.
void check_signature(const xlsx::RegularFile& file, const std::string& name) {
    std::array<unsigned char, 8> head{};
    std::size_t n = 0;
    try {
        n = file.read_head(reinterpret_cast<char*>(head.data()), head.size());
    } catch (const std::system_error&) {
        throw WorkbookError("impossibile leggere " + name + ": errore di lettura");
    }

    constexpr std::array<unsigned char, 8> kOle2 = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (n == head.size() && head == kOle2) {
        // Password-protected .xlsx files are wrapped in the same container.
        if (has_xlsx_extension(name)) {
            throw WorkbookError("il file " + name +
                                " è protetto da password o nel vecchio formato Excel (.xls): "
                                "salvarlo come .xlsx senza password");
        }
        throw WorkbookError("il file " + name +
                            " è nel vecchio formato Excel (.xls): salvarlo come .xlsx");
    }
    // Tested before the zip signature, which an empty file would also fail, but with a less
    // helpful message.
    if (n == 0)
        throw WorkbookError(name + " non è un file .xlsx leggibile (il file è vuoto)");
    if (n < 4 || head[0] != 'P' || head[1] != 'K') {
        throw WorkbookError(name + " non è un file .xlsx leggibile (non è un archivio zip)");
    }
}

}  // namespace

Table read_workbook(const std::string& path) {
    const std::string name = base_name(path);
    xlsx::RegularFile file = open_input_file(path, ".xlsx");
    // Has to run before the file is moved into the archive below.
    check_signature(file, name);
    try {
        const auto archive = xlsx::ZipArchive::open_file(std::move(file));
        return xlsx::read_first_sheet(archive);
    } catch (const xlsx::PartError& e) {
        throw WorkbookError(name + " non è un file .xlsx leggibile (" + e.what() + ")");
    }
}

}  // namespace rwd
