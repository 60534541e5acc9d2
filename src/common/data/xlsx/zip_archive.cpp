#include "common/data/xlsx/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "common/data/xlsx/part_error.h"

namespace rwd::xlsx {
namespace {

std::string describe(zip_error_t* error) {
    switch (zip_error_code_zip(error)) {
        case ZIP_ER_NOZIP:
        case ZIP_ER_INCONS:
        case ZIP_ER_EOF:
        case ZIP_ER_CRC:
        case ZIP_ER_SEEK:
        case ZIP_ER_READ:
        case ZIP_ER_ZLIB:
            return "archivio zip danneggiato o troncato";
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
        case ZIP_ER_ENCRNOTSUPP:
            return "archivio zip cifrato";
        case ZIP_ER_COMPNOTSUPP:
            return "metodo di compressione non supportato";
        case ZIP_ER_MEMORY:
            return "memoria insufficiente";
        case ZIP_ER_NOENT:
        case ZIP_ER_OPEN:
            return "impossibile aprire il file";
        default:
            return std::string("archivio zip illeggibile: ") + zip_error_strerror(error);
    }
}

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

ZipArchive ZipArchive::open_file(const std::string& path) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string detail = describe(&error);
        zip_error_fini(&error);
        throw PartError(detail);
    }
    return ZipArchive(archive);
}

ZipArchive ZipArchive::open_memory(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (archive == nullptr) {
        if (source)
            zip_source_free(source);
        std::string detail = describe(&error);
        zip_error_fini(&error);
        throw PartError(detail);
    }
    zip_error_fini(&error);
    return ZipArchive(archive);
}

ZipArchive::ZipArchive(ZipArchive&& other) noexcept
    : archive_(std::exchange(other.archive_, nullptr)) {}

ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept {
    std::swap(archive_, other.archive_);
    return *this;
}

ZipArchive::~ZipArchive() {
    if (archive_)
        zip_discard(archive_);
}

std::optional<std::string> ZipArchive::find(std::string_view name) const {
    const zip_int64_t index = zip_name_locate(archive_, std::string(name).c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    const char* stored = zip_get_name(archive_, static_cast<zip_uint64_t>(index), 0);
    if (stored == nullptr)
        return std::nullopt;
    return std::string(stored);
}

std::uint64_t ZipArchive::declared_size(const std::string& name) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive_, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return 0;
    return stat.size;
}

void ZipArchive::read(const std::string& name, std::uint64_t max_bytes,
                      const std::function<void(std::string_view)>& consume) const {
    const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
    if (index < 0)
        throw PartError("manca la parte " + name);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
        throw PartError(describe(zip_get_error(archive_)));
    }
    const std::string too_big = name + " è troppo grande (possibile zip bomb)";
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > max_bytes)
        throw PartError(too_big);
    const std::uint64_t compressed = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;

    std::unique_ptr<zip_file_t, FileCloser> file(
        zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0));
    if (!file)
        throw PartError(describe(zip_get_error(archive_)));

    // Small parts get a small buffer; a size that lies only costs more, smaller reads.
    const std::uint64_t hint = (stat.valid & ZIP_STAT_SIZE) ? stat.size + 1 : kInflateChunkBytes;
    std::vector<char> buffer(std::clamp<std::uint64_t>(hint, 4096, kInflateChunkBytes));
    std::uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
        if (n < 0)
            throw PartError(describe(zip_file_get_error(file.get())));
        if (n == 0)
            break;
        total += static_cast<std::uint64_t>(n);
        if (total > max_bytes)
            throw PartError(too_big);
        if (total > kRatioGraceBytes && total > compressed * kMaxInflateRatio) {
            throw PartError(name + " si espande oltre " + std::to_string(kMaxInflateRatio) +
                            " volte la sua dimensione compressa (possibile zip bomb)");
        }
        consume(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
}

}  // namespace rwd::xlsx
