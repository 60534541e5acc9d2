#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace rwd::xlsx {

// The path names something other than a regular file; what() says what it is
// ("una cartella", "una pipe con nome", ...).
class NotRegularFile : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A regular file open for reading. Opening never blocks: a named pipe without
// a writer would hang open() and read() forever, and a device may never end.
class RegularFile {
  public:
    // Throws NotRegularFile, or std::system_error when the path cannot be
    // examined or opened. The kind is checked again on the opened descriptor,
    // so a file swapped in between is refused too.
    static RegularFile open(const std::string& path);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    ~RegularFile();

    int descriptor() const { return fd_; }
    // The caller now owns the descriptor.
    int release();

    // Reads up to `size` bytes from the start of the file; returns how many were read.
    std::size_t read_head(char* buffer, std::size_t size) const;

  private:
    explicit RegularFile(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace rwd::xlsx
