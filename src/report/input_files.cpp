/*
 * Collects the identifying facts of the report's input files: name, size, row count and a SHA-256
 * computed from the bytes on disk. Each file is streamed through one fixed buffer, so memory use
 * doesn't grow with file size.
 */
#include "report/input_files.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>

#include "common/data/error.h"
#include "common/data/path.h"

namespace rwd {

std::string file_sha256(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error(fmt::format("impossibile leggere {}", path));
    // The smart pointer releases the digest context on every way out, including the throws below.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw Error("SHA-256 non disponibile");
    std::array<char, 1 << 16> buffer;
    // The last read usually comes up short and sets the fail state, yet its bytes still count:
    // 70,000 bytes arrive as 65,536 and then 4,464. Hence the test on gcount rather than on the
    // stream.
    while (in) {
        in.read(buffer.data(), buffer.size());
        if (in.gcount() > 0)
            EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets only eof and fail; bad means a real read error, whose digest would
    // cover just part of the file.
    if (in.bad())
        throw Error(fmt::format("impossibile leggere {}", path));
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest;
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest.data(), &length);
    std::string hex;
    // Two digits per byte keep leading zeros, so the 32 bytes always give 64 characters.
    for (unsigned int i = 0; i < length; ++i)
        hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

std::vector<InputFileFacts> input_file_facts(const std::vector<std::string>& paths,
                                             const std::vector<std::size_t>& rows) {
    std::vector<InputFileFacts> facts;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::error_code error;
        // The error_code form doesn't throw; a failed size query is recorded as 0. A file that
        // can't be opened still ends the whole call through file_sha256.
        const std::uintmax_t size = std::filesystem::file_size(paths[i], error);
        // A row list shorter than the paths gives 0 rows for the files beyond its end.
        facts.push_back({base_name(paths[i]), error ? 0 : size, i < rows.size() ? rows[i] : 0,
                         file_sha256(paths[i])});
    }
    return facts;
}

}  // namespace rwd
