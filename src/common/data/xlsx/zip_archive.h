#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/data/xlsx/regular_file.h"

struct zip;

namespace rwd::xlsx {

// A read-only zip archive whose entries are inflated in chunks, never whole.
// Every failure is a PartError with an Italian detail.
class ZipArchive {
  public:
    // Opens a regular file (pipes, devices and folders are refused, never waited on).
    static ZipArchive open_file(const std::string& path);
    static ZipArchive open_file(RegularFile file);
    // Opens an archive held in memory; `bytes` must outlive the archive.
    static ZipArchive open_memory(std::string_view bytes);

    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ~ZipArchive();

    // The stored name of an entry, matched ignoring letter case as package
    // part names are; no value when there is none.
    std::optional<std::string> find(std::string_view name) const;

    // The inflated size the archive declares for entry `name`: a hint, not to be trusted.
    std::uint64_t declared_size(const std::string& name) const;

    // Inflates entry `name` and hands its bytes to `consume` in chunks. Refuses an
    // entry declared larger than `max_bytes` before inflating anything, and stops
    // as soon as it inflates past its declared size, so no entry ever yields more
    // than `max_bytes`, however well it compresses. The size and checksum are
    // checked at the end.
    void read(const std::string& name, std::uint64_t max_bytes,
              const std::function<void(std::string_view)>& consume) const;

  private:
    explicit ZipArchive(zip* archive) : archive_(archive) {}
    zip* archive_;
};

inline constexpr std::size_t kInflateChunkBytes = 256 * 1024;

}  // namespace rwd::xlsx
