#include "common/data/file_replacement.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "common/data/error.h"
#include "common/data/removed_on_signal.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40;  // as the kernel allows in one path
constexpr const char* kSpecialFileReason =
    "al percorso indicato c'è un file speciale, non un documento";

std::string errno_reason(int error, const std::string& folder) {
    switch (error) {
        case ENOENT:
            return fmt::format("la cartella \"{}\" non esiste", folder);
        case ENOTDIR:
            return fmt::format("\"{}\" non è una cartella", folder);
        case EACCES:
        case EPERM:
            return fmt::format("permesso negato nella cartella \"{}\"", folder);
        case EROFS:
            return fmt::format("la cartella \"{}\" è in sola lettura", folder);
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return "spazio su disco esaurito o file troppo grande";
        case EISDIR:
            return "al percorso indicato c'è una cartella";
        case ENAMETOOLONG:
            return "il percorso è troppo lungo";
        case ELOOP:
            return "il collegamento simbolico rimanda a se stesso";
        default:
            return fmt::format("errore di sistema ({})", std::strerror(error));
    }
}

std::string folder_of(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path().string() : ".";
}

// The file a save replaces: `path`, or the file its chain of symbolic links
// ends at, a link relative to the folder that holds it.
fs::path resolve_links(const fs::path& path) {
    fs::path file = path;
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat info {};
        if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return file;
        std::error_code error;
        const fs::path pointed = fs::read_symlink(file, error);
        if (error)
            throw Error(errno_reason(error.value(), folder_of(file)));
        file = pointed.is_absolute() ? pointed : file.parent_path() / pointed;
    }
    throw Error(errno_reason(ELOOP, folder_of(file)));
}

// What the save must keep of the file it replaces; nothing when there is none.
std::optional<struct stat> replaceable(const fs::path& file, const std::string& folder) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;  // a missing folder is named when the temporary file is made
        throw Error(errno_reason(errno, folder));
    }
    if (S_ISDIR(info.st_mode))
        throw Error(errno_reason(EISDIR, folder));
    if (!S_ISREG(info.st_mode))
        throw Error(kSpecialFileReason);
    // Decided on the bits, not on access(), which lets the superuser write anything.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw Error("il file esistente è in sola lettura");
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES || errno == EPERM)
            throw Error("non si hanno i permessi per modificare il file esistente");
        throw Error(errno_reason(errno, folder));
    }
    return info;
}

// The hidden temporary name ".NAME.tmpXXXXXX" of `name`. When that would pass
// the folder's limit on a name, NAME is cut (at a character boundary), so that
// any name the file system takes can be saved.
std::string temporary_name(const std::string& name, std::size_t longest_name,
                           const std::string& suffix) {
    const std::string tail = fmt::format(".tmp{}", suffix);
    std::size_t kept = name.size();
    if (1 + kept + tail.size() > longest_name) {
        kept = longest_name > 1 + tail.size() ? longest_name - 1 - tail.size() : 0;
        while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
            --kept;
    }
    return fmt::format(".{}{}", std::string_view(name).substr(0, kept), tail);
}

std::size_t longest_name_in(const std::string& folder) {
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : std::size_t{NAME_MAX};
}

// A fresh, empty file next to the target, so the final rename stays on one file
// system. It starts with no more permissions than the file it replaces, and is
// listed for removal by a killing signal from the moment it exists.
std::string create_temporary_next_to(const fs::path& target, const std::string& folder, mode_t mode,
                                     std::optional<RemovedOnSignal>& watch) {
    std::random_device device;
    std::mt19937_64 random((std::uint64_t{device()} << 32) ^ device() ^
                           static_cast<std::uint64_t>(::getpid()));
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const std::string name = target.filename().string();
    const std::size_t longest_name = longest_name_in(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (int i = 0; i < 6; ++i)
            suffix += kLetters[random() % (sizeof(kLetters) - 1)];
        const fs::path temporary =
            target.parent_path() / temporary_name(name, longest_name, suffix);
        const BlockedSignals blocked;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::close(fd);
            watch.emplace(temporary.c_str());
            return temporary.string();
        }
        if (errno != EEXIST)
            throw Error(errno_reason(errno, folder));
    }
    throw Error("impossibile creare un file temporaneo");
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

FileReplacement::FileReplacement(const std::string& path) {
    if (path.empty())
        throw Error("non è stato indicato il nome del file");
    // Judged on the name given too: a device reached through a link, as
    // /dev/stdout is, may resolve to a name that is no file at all.
    struct stat given {};
    if (::stat(path.c_str(), &given) == 0 && !S_ISREG(given.st_mode) && !S_ISDIR(given.st_mode))
        throw Error(kSpecialFileReason);
    const fs::path target = resolve_links(path);
    target_ = target.string();
    folder_ = folder_of(target);
    replaced_ = replaceable(target, folder_);
    // The owner's read and write are for the writer itself; make_durable sets the final bits.
    temporary_ = create_temporary_next_to(
        target, folder_, replaced_ ? (replaced_->st_mode & 0777) | 0600 : mode_t{0666}, watch_);
}

FileReplacement::~FileReplacement() {
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
}

void FileReplacement::make_durable() const {
    const Descriptor file(::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.get() < 0)
        throw Error(errno_reason(errno, folder_));
    if (replaced_) {
        struct stat now {};
        if (::fstat(file.get(), &now) != 0)
            throw Error(errno_reason(errno, folder_));
        if (now.st_uid != replaced_->st_uid || now.st_gid != replaced_->st_gid) {
            // Only the superuser may give a file away; others keep the group when
            // they belong to it. Neither is worth failing the save for.
            const uid_t owner = ::geteuid() == 0 ? replaced_->st_uid : static_cast<uid_t>(-1);
            [[maybe_unused]] const int kept = ::fchown(file.get(), owner, replaced_->st_gid);
        }
        // Permissions are, though: a private file must not come back readable by others.
        if (::fchmod(file.get(), replaced_->st_mode & 0777) != 0)
            throw Error(errno_reason(errno, folder_));
    }
    if (::fsync(file.get()) != 0)
        throw Error(errno_reason(errno, folder_));
}

void FileReplacement::commit() {
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
        throw Error(errno_reason(errno, folder_));
    temporary_.clear();
    // Only now: a signal in between finds the name gone, which is harmless.
    watch_.reset();
    // The new file is complete and in place by now: a folder that cannot be
    // synced does not make the save a failure.
    const Descriptor folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) {
        [[maybe_unused]] const int synced = ::fsync(folder.get());
    }
}

}  // namespace rwd
