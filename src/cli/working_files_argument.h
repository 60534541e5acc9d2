#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace rwd {

// Declares FILE on a command that reads a working file: one or more files, or folders of
// them, read as one (read_working_files). `description` says what one file is.
void add_working_files_argument(CLI::App& command, std::vector<std::string>& files,
                                const std::string& description);

// The input files that `files` stand for, for the check that an output never replaces one; the
// arguments as given when a folder cannot be listed (the read then says why).
std::vector<std::string> working_file_sources(const std::vector<std::string>& files);

}  // namespace rwd
