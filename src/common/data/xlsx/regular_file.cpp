#include "common/data/xlsx/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace rwd::xlsx {
namespace {

[[noreturn]] void fail_with_errno() {
    throw std::system_error(errno, std::generic_category());
}

void require_regular(mode_t mode) {
    if (S_ISREG(mode))
        return;
    if (S_ISDIR(mode))
        throw NotRegularFile("una cartella");
    if (S_ISFIFO(mode))
        throw NotRegularFile("una pipe con nome");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        throw NotRegularFile("un dispositivo");
    if (S_ISSOCK(mode))
        throw NotRegularFile("un socket");
    throw NotRegularFile("un file speciale");
}

}  // namespace

RegularFile RegularFile::open(const std::string& path) {
    // Looking before opening keeps devices from seeing an open at all.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0)
        fail_with_errno();
    require_regular(before.st_mode);

    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        fail_with_errno();
    RegularFile file(fd);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        fail_with_errno();
    require_regular(opened.st_mode);
    return file;
}

RegularFile::RegularFile(RegularFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

int RegularFile::release() {
    return std::exchange(fd_, -1);
}

std::size_t RegularFile::read_head(char* buffer, std::size_t size) const {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd_, buffer + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail_with_errno();
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace rwd::xlsx
