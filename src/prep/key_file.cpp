#include "prep/key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/data/error.h"
#include "common/data/path.h"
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
            return "file non trovato: " + base_name(path);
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
        if (errno == EEXIST)
            throw Error(key_exists_text(path));
        throw Error(key_not_created_text(describe_errno(errno, path)));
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
    struct stat out {};
    struct stat key {};
    // An output that does not exist yet cannot be the key file.
    if (::stat(output.c_str(), &out) != 0 || ::stat(key_path.c_str(), &key) != 0)
        return;
    if (out.st_dev == key.st_dev && out.st_ino == key.st_ino)
        throw Error(std::string(kOutputIsKeyText));
}

}  // namespace rwd
