#include "prep/key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <openssl/crypto.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/data/error.h"
#include "common/data/path.h"
#include "common/data/same_file.h"
#include "common/data/xlsx/regular_file.h"
#include "prep/pseudo_texts.h"

namespace rwd {
namespace {

// A key file is 65 bytes; anything much longer is not one and is not read whole.
constexpr std::size_t kLongestKeyFile = 4096;

std::string describe_errno(int error, const std::string& path) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return not_found_text(path);
        case EACCES:
        case EPERM:
            return "accesso negato";
        default:
            return std::strerror(error);
    }
}

// Wipes a buffer that held key digits when it goes.
template <std::size_t N>
struct WipedBuffer {
    std::array<char, N> bytes{};
    ~WipedBuffer() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::system_error(n < 0 ? errno : EIO, std::generic_category());
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

KeyFile read_key_file(const std::string& path) {
    WipedBuffer<kLongestKeyFile + 1> buffer;
    std::size_t size = 0;
    bool readable_by_others = false;
    try {
        const xlsx::RegularFile file = xlsx::RegularFile::open(path);
        struct stat status {};
        if (::fstat(file.descriptor(), &status) != 0)
            throw std::system_error(errno, std::generic_category());
        readable_by_others = (status.st_mode & (S_IRWXG | S_IRWXO)) != 0;
        size = file.read_head(buffer.bytes.data(), buffer.bytes.size());
    } catch (const xlsx::NotRegularFile& e) {
        throw Error(key_unreadable_text(base_name(path) + " è " + e.what() + ", non un file"));
    } catch (const std::system_error& e) {
        throw Error(key_unreadable_text(describe_errno(e.code().value(), path)));
    }
    std::optional<PseudonymKey> key =
        size <= kLongestKeyFile ? parse_key_text(std::string_view(buffer.bytes.data(), size))
                                : std::nullopt;
    if (!key)
        throw Error(std::string(kKeyInvalidText));
    std::string fingerprint = key_fingerprint(*key);
    return KeyFile{std::move(*key), std::move(fingerprint), readable_by_others};
}

std::string create_key_file(const std::string& path) {
    const PseudonymKey key = PseudonymKey::generate();
    // O_EXCL refuses an existing file and a link; the mode is set at creation,
    // and the umask can only narrow it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        const int error = errno;
        struct stat existing {};
        if (error == EEXIST && ::lstat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
            throw Error(key_not_created_text(fmt::format("{} è una cartella, non un file", path)));
        if (error == EEXIST)
            throw Error(key_exists_text(path));
        if (error == ENOENT || error == ENOTDIR) {
            if (const auto problem = folder_problem(path))
                throw Error(key_not_created_text(*problem));
        }
        throw Error(key_not_created_text(describe_errno(error, path)));
    }
    std::string text = key_file_text(key);
    bool closed = false;
    try {
        write_all(fd, text);
        if (::fsync(fd) != 0)
            throw std::system_error(errno, std::generic_category());
        OPENSSL_cleanse(text.data(), text.size());
        closed = true;
        if (::close(fd) != 0)
            throw std::system_error(errno, std::generic_category());
    } catch (const std::system_error& e) {
        OPENSSL_cleanse(text.data(), text.size());
        if (!closed)
            ::close(fd);
        ::unlink(path.c_str());
        throw Error(key_not_created_text(describe_errno(e.code().value(), path)));
    }
    return key_fingerprint(key);
}

void refuse_output_onto_key_file(const std::string& output, const std::string& key_path) {
    if (is_same_file(output, key_path))
        throw Error(std::string(kOutputIsKeyText));
}

}  // namespace rwd
