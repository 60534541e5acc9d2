/*
 * Opens a zip through libzip, from a path, an open descriptor or memory, and streams single
 * entries out of it. read looks an entry up, may refuse it on its recorded encryption, method or
 * size, then takes its raw bytes from libzip and passes them through copy_stored or
 * inflate_deflated into a GuardedOutput, which feeds the consumer. Because the bytes are asked for
 * raw, the size and CRC-32 checks are made here. A caller unsure of a name's letter case calls
 * find first, since read matches names exactly.
 */
#include "common/data/xlsx/zip_archive.h"

#include <fmt/format.h>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "common/data/xlsx/part_error.h"

namespace rwd::xlsx {
namespace {

// Folds libzip's codes into a few messages for the user; a code not listed keeps libzip's own text
// after a prefix. The result is a copy, so the caller may finalise the error afterwards.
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

constexpr std::size_t kCompressedChunkBytes = 64 * 1024;

// Lets unique_ptr close the entry on every way out of read, including an exception thrown by the
// consumer.
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

[[noreturn]] void damaged() {
    throw PartError("archivio zip danneggiato o troncato");
}

// Hands an entry's bytes on while checking them against what the archive
// declares, which read() has already held to the entry's bound.
class GuardedOutput {
  public:
    // Keeps references only, so the stat and the consumer must outlive this object.
    GuardedOutput(const zip_stat_t& stat, const std::function<void(std::string_view)>& consume)
        : stat_(stat), consume_(consume) {}

    void emit(const char* data, std::size_t size) {
        produced_ += size;
        // Checked before the chunk is handed on. With a declared size of 5 and chunks of 3 and 4
        // bytes, the consumer gets the first and the second throws.
        if (produced_ > stat_.size)
            damaged();
        consume_(std::string_view(data, size));
    }

    // `crc`: the CRC-32 of every byte emitted.
    void finish(std::uint32_t crc) const {
        // Catches an entry that ends short as well as altered bytes. By now the consumer has had
        // everything, so it may rely on the data only once read returns.
        if (produced_ != stat_.size || crc != stat_.crc)
            damaged();
    }

  private:
    const zip_stat_t& stat_;
    const std::function<void(std::string_view)>& consume_;
    std::uint64_t produced_ = 0;
};

// Returns zero at the end of the entry; a negative count from libzip becomes a PartError.
std::size_t read_compressed(zip_file_t* file, std::vector<char>& buffer) {
    const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
    if (n < 0)
        throw PartError(describe(zip_file_get_error(file)));
    return static_cast<std::size_t>(n);
}

// Returns the CRC-32 of the entry.
std::uint32_t copy_stored(zip_file_t* file, GuardedOutput& output) {
    std::vector<char> buffer(kInflateChunkBytes);
    std::uint32_t crc = 0;
    while (const std::size_t n = read_compressed(file, buffer)) {
        // The running value goes back in with each chunk, so the result covers the entry as one
        // run of bytes.
        crc = crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(buffer.data()), n);
        output.emit(buffer.data(), n);
    }
    return crc;
}

// Inflates a raw deflate stream, as zip entries hold it, with ISA-L, which
// keeps the CRC-32 of the bytes it inflates; returns it.
std::uint32_t inflate_deflated(zip_file_t* file, std::size_t output_bytes, GuardedOutput& output) {
    std::vector<char> input(kCompressedChunkBytes);
    std::vector<char> buffer(output_bytes);
    const auto state = std::make_unique<inflate_state>();
    isal_inflate_init(state.get());
    // Raw deflate has no gzip header to parse, but the gzip CRC-32, the one zip records, is still
    // wanted.
    state->crc_flag = ISAL_GZIP_NO_HDR;
    while (state->block_state != ISAL_BLOCK_FINISH) {
        // Refill only once the input is used up: a full output buffer can leave input behind, and
        // the next turn goes on from it. Running out before the final block means a truncated
        // stream.
        if (state->avail_in == 0) {
            const std::size_t n = read_compressed(file, input);
            if (n == 0)
                damaged();
            state->next_in = reinterpret_cast<std::uint8_t*>(input.data());
            state->avail_in = static_cast<std::uint32_t>(n);
        }
        const std::uint32_t avail_in = state->avail_in;
        // Each turn overwrites the buffer, so the consumer must copy what it wants to keep.
        state->next_out = reinterpret_cast<std::uint8_t*>(buffer.data());
        state->avail_out = static_cast<std::uint32_t>(buffer.size());
        if (isal_inflate(state.get()) != ISAL_DECOMP_OK)
            damaged();
        // Capacity less the room left: 4096 with 1000 unused means 3096 bytes were made.
        const std::size_t n = buffer.size() - state->avail_out;
        if (n > 0) {
            output.emit(buffer.data(), n);
        } else if (state->avail_in == avail_in && state->block_state != ISAL_BLOCK_FINISH) {
            // Neither input taken nor output made: a stream that cannot go on.
            damaged();
        }
    }
    return state->crc;
}

}  // namespace

ZipArchive ZipArchive::open_file(const std::string& path) {
    try {
        return open_file(RegularFile::open(path));
    } catch (const NotRegularFile& e) {
        throw PartError(path + " è " + e.what() + ", non un file");
    } catch (const std::system_error&) {
        throw PartError("impossibile aprire il file");
    }
}

ZipArchive ZipArchive::open_file(RegularFile file) {
    int code = 0;
    // On failure libzip leaves the descriptor with the caller, so `file` must keep it until the
    // open has succeeded.
    zip_t* archive = zip_fdopen(file.descriptor(), ZIP_RDONLY, &code);
    if (archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string detail = describe(&error);
        zip_error_fini(&error);
        throw PartError(detail);
    }
    // The archive has taken the descriptor over.
    file.release();
    return ZipArchive(archive);
}

ZipArchive ZipArchive::open_memory(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays the caller's.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (archive == nullptr) {
        // libzip takes the source over only when the open succeeds; until then it must be freed
        // here.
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
    // The archive held before passes to `other` and is closed when that is destroyed.
    std::swap(archive_, other.archive_);
    return *this;
}

ZipArchive::~ZipArchive() {
    // Null after a move. zip_discard closes without trying to write anything back.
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
    // The stored spelling is returned because read and declared_size compare letter case.
    return std::string(stored);
}

std::uint64_t ZipArchive::declared_size(const std::string& name) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A missing entry and an unrecorded size both give 0, the same as an empty entry.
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
    constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
    // libzip fills in only the fields whose bit is set, and the checks below depend on these
    // three.
    if ((stat.valid & kNeeded) != kNeeded)
        damaged();
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        throw PartError("archivio zip cifrato");
    if (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE)
        throw PartError("metodo di compressione non supportato");
    // Bounding the bytes inflated bounds a bomb's work, whatever it compresses
    // to: a high ratio alone is no bomb (a long text repeated compresses
    // hundreds of times), and memory follows the cells kept, not these bytes.
    if (stat.size > max_bytes) {
        throw PartError(
            fmt::format("{} si espande a {} byte, oltre il limite di {} "
                        "(possibile zip bomb)",
                        name, stat.size, max_bytes));
    }

    // Inflated here rather than by libzip, so that an entry is checked against
    // the size it declares as its bytes come, and stopped as soon as it passes it.
    std::unique_ptr<zip_file_t, FileCloser> file(
        zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), ZIP_FL_COMPRESSED));
    if (!file)
        throw PartError(describe(zip_get_error(archive_)));
    GuardedOutput output(stat, consume);
    if (stat.comp_method == ZIP_CM_STORE) {
        output.finish(copy_stored(file.get(), output));
    } else {
        // Small parts get a small buffer.
        const auto output_bytes =
            std::clamp<std::uint64_t>(stat.size + 1, 4096, kInflateChunkBytes);
        // The buffer is the declared size plus one, kept between 4096 and 262144: 100 gives 4096,
        // 5000 gives 5001, 1000000 gives 262144.
        output.finish(inflate_deflated(file.get(), static_cast<std::size_t>(output_bytes), output));
    }
}

}  // namespace rwd::xlsx
