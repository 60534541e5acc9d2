#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "common/data/removed_on_signal.h"

namespace rwd {

// Saving over a file without ever leaving it half written: the new content
// goes to a hidden temporary file ".NAME.tmpXXXXXX" next to the file it
// replaces (NAME cut short when the whole would be too long a name) and is
// renamed over it only when complete and on disk. A run killed by one of
// kSignalsEndingASave meanwhile removes the temporary file.
//
// A symbolic link is followed to the file it finally points to, which is the
// one replaced, so the link stays a link. Failures throw Error with a reason in
// Italian; the caller adds which file could not be saved.
class FileReplacement {
  public:
    // Refuses an empty path, a folder, a special file, a read-only file (one
    // without any write permission bit, whoever the user is) and a file that
    // the user may not write; then creates the temporary file.
    explicit FileReplacement(const std::string& path);
    // Removes the temporary file unless committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    const std::string& temporary_path() const { return temporary_; }

    // Gives the written temporary file the permission bits of the file it
    // replaces (and, for the superuser, its owner) and syncs it to disk.
    void make_durable() const;

    // Renames the temporary file over the target and syncs the folder.
    void commit();

  private:
    std::string target_;  // the file replaced, links resolved
    std::string folder_;
    std::optional<struct stat> replaced_;  // none for a new file
    std::string temporary_;
    std::optional<RemovedOnSignal> watch_;  // temporary_, for a killed run to remove
};

}  // namespace rwd
