/*
 * Opens a file through RegularFile and turns a path that is no regular file, or a system error,
 * into a WorkbookError with an Italian text. Other exceptions pass through unchanged.
 */
#include "common/data/input_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/data/error.h"
#include "common/data/path.h"

namespace rwd {
namespace {

std::string open_failure(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "accesso negato";
        case EBUSY:
        case ETXTBSY:
            return "il file è bloccato da un altro programma";
        default:
            return std::strerror(error);
    }
}

}  // namespace

xlsx::RegularFile open_input_file(const std::string& path, std::string_view kind) {
    const std::string name = base_name(path);
    try {
        return xlsx::RegularFile::open(path);
    } catch (const xlsx::NotRegularFile& e) {
        throw WorkbookError(name + " è " + e.what() + ", non un file " + std::string(kind));
    } catch (const std::system_error& e) {
        // ENOTDIR means that a folder named in the path is not one, so the file cannot exist there
        // either; it shares the not-found text.
        if (e.code().value() == ENOENT || e.code().value() == ENOTDIR)
            throw WorkbookError(not_found_text(path));
        throw WorkbookError("impossibile leggere " + name + ": " + open_failure(e.code().value()));
    }
}

}  // namespace rwd
