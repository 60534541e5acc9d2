#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rwd {

// What identifies one input file of a report, so that a reader can check it is the same.
struct InputFileFacts {
    std::string name;  // base name
    std::uintmax_t size = 0;
    std::size_t rows = 0;  // data rows, the heading left out
    std::string sha256;    // lower-case hex
};

// The SHA-256 of a file's bytes, in lower-case hex, read in pieces. Throws Error naming the
// file when it cannot be read.
std::string file_sha256(const std::string& path);

// The facts of each file, the row counts given in the same order as `paths`.
std::vector<InputFileFacts> input_file_facts(const std::vector<std::string>& paths,
                                             const std::vector<std::size_t>& rows);

}  // namespace rwd
